/*
 * Creates the program's top-level window and routes its messages to the session, the entry list
 * and the window's own handlers. The constructor makes the window, then its fonts, then its
 * controls; windowProc finds the object through a pointer stored in the window and passes messages
 * to handleMessage. Both depend on window_, which is set at WM_NCCREATE and cleared at WM_DESTROY.
 */
#include "win32/main_window.h"

#include <commctrl.h>

#include "platform/windows_text.h"
#include "session/window_texts.h"
#include "win32/desktop.h"

namespace zandrop::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"ZandropMainWindow";

void registerWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A class is registered once per process, so a second MainWindow stops here.
  if (GetClassInfoExW(instance, kWindowClass, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour is passed in place of a brush as its index plus one, since zero would mean no
  // background brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
}

}  // namespace

MainWindow::MainWindow(WindowDialogs& dialogs)
    : dialogs_(dialogs), session_(*this, *this), title_(applicationTitle(runningProgramPath())) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  registerWindowClass(instance, &MainWindow::windowProc);
  window_ =
      CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass,
                      platform::wideFromUtf8(windowCaption({})).c_str(), kWindowStyle,
                      CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, this);
  // The fonts for the monitor the window is on, before any control is made:
  // none is ever drawn in the unscaled system font.
  const UINT dpi = GetDpiForWindow(window_);
  makeFonts(dpi != 0 ? static_cast<int>(dpi) : 96);
  buildControls();
  layOutControls();
}

MainWindow::~MainWindow() {
  // WM_DESTROY has already cleared the handle if the window was closed earlier. Otherwise this
  // call sends it, and the destroyed_ handler runs while the members still exist.
  if (window_ != nullptr) DestroyWindow(window_);
}

void MainWindow::show(int showCommand) {
  restorePlace(showCommand);
  UpdateWindow(window_);
  session_.start();
}

void MainWindow::openFromOutside(const std::vector<std::string>& paths) {
  session_.openFromOutside(paths);
}

void MainWindow::dispatch(MSG& message) {
  // Shortcuts go first, because IsDialogMessageW consumes the keys it handles.
  if (window_ != nullptr && runShortcut(message)) return;
  if (window_ != nullptr && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set this early because CreateWindowExW sends further messages before it returns, and
    // handleMessage needs the handle for them.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Before the window is made and once it is destroyed, nothing is forwarded.
  if (self == nullptr || self->window_ == nullptr)
    return DefWindowProcW(window, message, wParam, lParam);
  return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!entryList_ || item.hwndItem != entryList_->handle()) break;
      entryList_->draw(item);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      if (entryList_ && reinterpret_cast<HWND>(wParam) == entryList_->handle()) {
        entryList_->showMenu(lParam);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (onActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0)) return 0;
      break;
    case WM_SIZE:
      // WM_SIZE can arrive from inside CreateWindowExW, before there are controls to place.
      if (entryList_) layOutControls();
      return 0;
    case WM_GETMINMAXINFO: {
      // Windows limits the whole frame, while the constant is a client size in logical pixels: at
      // 144 DPI a logical 100 becomes 150 before the frame is added.
      const SIZE smallest =
          frameSizeFor(scaled(kSmallestClientSize.width), scaled(kSmallestClientSize.height));
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest.cx, smallest.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      // The fonts and places for the new DPI, in the place Windows suggests.
      makeFonts(HIWORD(wParam));
      // A resize below sends WM_SIZE, which lays out the controls, so their new fonts must be set
      // first.
      applyFonts();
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
      // The default handling would destroy the window at once; returning 0 leaves that to onClose.
      onClose();
      return 0;
    case WM_DESTROY:
      // The taskbar call needs the handle, so it precedes the reset; the handler runs last, when
      // window_ is already null.
      taskbar_.hide(window_);
      window_ = nullptr;
      if (destroyed_) destroyed_();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace zandrop::win32
