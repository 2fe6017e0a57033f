#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <system_error>

#include "platform/windows_text.h"
#include "session/window_texts.h"
#include "win32/desktop.h"

namespace zandrop::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"ZandropMainWindow";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, kWindowClass, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
}

// The command each button starts, where it starts one.
std::optional<Command> commandOf(Control control) {
  switch (control) {
    case Control::SelectFileButton:
      return Command::SelectFile;
    case Control::OutputFolderButton:
      return Command::ChooseOutputFolder;
    case Control::ExtractAllButton:
      return Command::ExtractAll;
    case Control::ExtractSelectedButton:
      return Command::ExtractSelected;
    case Control::PlayButton:
      return Command::Play;
    case Control::RunFileButton:
      return Command::RunFile;
    default:
      return std::nullopt;
  }
}

}  // namespace

MainWindow::MainWindow(WindowDialogs& dialogs)
    : dialogs_(dialogs), session_(*this), title_(applicationTitle(runningProgramPath())) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  registerWindowClass(instance, &MainWindow::windowProc);
  // Short enough for the title bar at the window's smallest width.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass,
                            L"Zandrop " ZANDROP_VERSION, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            100, 100, nullptr, nullptr, instance, this);
  buildControls();
  const UINT dpi = GetDpiForWindow(window_);
  applyDpi(dpi != 0 ? static_cast<int>(dpi) : 96);
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void MainWindow::show(int showCommand) {
  restorePlace(showCommand);
  UpdateWindow(window_);
  session_.start();
}

void MainWindow::openFromOutside(const std::string& path) { session_.openFromOutside(path); }

void MainWindow::dispatch(MSG& message) {
  if (window_ != nullptr && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.hwndItem != entryList_->handle()) break;
      entryList_->draw(item);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
      return 0;
    case WM_SIZE:
      if (entryList_) layOutControls();
      return 0;
    case WM_GETMINMAXINFO: {
      const SIZE smallest =
          frameSizeFor(scaled(kSmallestClientSize.width), scaled(kSmallestClientSize.height));
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest.cx, smallest.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      // The fonts and places for the new DPI, in the place Windows suggests.
      applyDpi(HIWORD(wParam));
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DROPFILES:
      onDrop(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CLOSE:
      onClose();
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      if (destroyed_) destroyed_();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::onCommand(int id, int code) {
  if (id == kReplaceCommandId) return session_.run(Command::Replace);
  if (id == IDOK) {
    // Return where no button has the focus: on a row, it activates the row.
    if (GetFocus() == entryList_->handle()) session_.run(Command::Activate);
    return;
  }
  const int index = id - controlId(Control::StatusLabel);
  if (index < 0 || index >= kControlCount) return;
  const auto role = static_cast<Control>(index);
  if (role == Control::ExtensionEdit) {
    // A running command reads the extension afresh for each entry.
    if (code != EN_CHANGE) return;
    HWND edit = control(role);
    const int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return session_.setExtension(platform::utf8FromWide(text));
  }
  if (code != BN_CLICKED) return;
  // The requests act at once, also while a command runs.
  switch (role) {
    case Control::CancelButton:
      return session_.requestCancel();
    case Control::StopCurrentButton:
      return session_.stopCurrent();
    case Control::StopAllButton:
      return session_.stopAll();
    case Control::RipperModeBox:
      return session_.setRipperMode(SendMessageW(control(role), BM_GETCHECK, 0, 0) == BST_CHECKED);
    default:
      if (const std::optional<Command> command = commandOf(role)) session_.run(*command);
  }
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
  if (header.hwndFrom != entryList_->handle()) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGED:
      if (reinterpret_cast<const NMLISTVIEW&>(header).uChanged & LVIF_STATE) {
        entryList_->selectionChanged();
        session_.selectionChanged();
      }
      return 0;
    case LVN_ODSTATECHANGED:
      entryList_->selectionChanged();
      session_.selectionChanged();
      return 0;
    case LVN_ITEMACTIVATE:  // a double-click; the session ignores it while a command runs
      session_.run(Command::Activate);
      return 0;
    case LVN_GETDISPINFOW: {
      // The texts of cells asked for by others than the drawing: the
      // keyboard's search, accessibility, LVM_GETITEMTEXT.
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      if ((info.item.mask & LVIF_TEXT) && info.item.pszText != nullptr &&
          info.item.cchTextMax > 0) {
        const std::wstring text =
            entryList_->cellText(static_cast<std::size_t>(info.item.iItem), info.item.iSubItem);
        lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
      }
      return 0;
    }
    default:
      return 0;
  }
}

void MainWindow::onContextMenu(HWND source, LPARAM where) {
  if (source != entryList_->handle()) return;
  POINT at{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  if (where == -1) {
    // The menu key or Shift+F10: the menu opens at the focused row.
    RECT row{};
    const int focused = entryList_->focusedRow();
    if (focused < 0 || !ListView_GetItemRect(source, focused, &row, LVIR_LABEL))
      row = RECT{0, 0, 0, 0};
    at = {row.left, row.bottom};
    ClientToScreen(source, &at);
  }
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (replaceEnabled_ ? 0 : MF_GRAYED), kReplaceCommandId,
              L"Replace with file\u2026");
  // The menu closes before its command runs: the command does not run inside
  // the menu's own message loop.
  const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                      at.y, window_, nullptr);
  DestroyMenu(menu);
  if (chosen == kReplaceCommandId) session_.run(Command::Replace);
}

void MainWindow::onDrop(HDROP drop) {
  // The first of the dropped files; the session refuses it while a command runs.
  std::wstring path;
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  if (length > 0) {
    path.resize(length + 1);
    DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
  }
  DragFinish(drop);
  if (!path.empty()) session_.openFromOutside(platform::utf8FromWide(path));
}

void MainWindow::onClose() {
  // During a command, the command is asked to stop; the window closes when
  // it has ended.
  if (!session_.requestClose()) return;
  rememberPlace();
  DestroyWindow(window_);
}

void MainWindow::restoreFocus() {
  // Back where the user had it before the command, else on the list.
  HWND target = focusBeforeCommand_;
  if (target == nullptr || target == control(Control::CancelButton) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target))
    target = entryList_->handle();
  SetFocus(target);
}

}  // namespace zandrop::win32
