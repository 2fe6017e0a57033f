// What the controls and the window's own events start: each control
// forwarded to the session by its kind, the tool tips' texts, drops,
// activation and closing.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include "platform/windows_text.h"
#include "win32/control_text.h"
#include "win32/main_window.h"

namespace zandrop::win32 {

namespace {

bool isButton(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::MediaButton;
}

// Whether the control's text is wider than the control.
bool textCut(HWND control, HFONT font) {
  const std::wstring text = windowText(control);
  RECT room{};
  GetClientRect(control, &room);
  const WindowDc dc(control, font);
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx > room.right - room.left;
}

}  // namespace

std::optional<Control> MainWindow::roleOf(HWND handle) const {
  if (handle == nullptr) return std::nullopt;
  for (const ControlPlace& place : windowLayout()) {
    HWND placed = control(place.control);
    if (placed == handle || IsChild(placed, handle)) return place.control;
  }
  return std::nullopt;
}

void MainWindow::onCommand(int id, int code, HWND source) {
  if (id == IDOK && source == nullptr) {
    // Return, from the dialog manager: the focused button is pressed, as
    // Space presses it.
    const std::optional<Control> focused = roleOf(GetFocus());
    if (focused && isButton(controlPlace(*focused).kind) && IsWindowEnabled(control(*focused)))
      session_.press(*focused);
    return;
  }
  const int index = id - kFirstControlId;
  if (index < 0 || index >= kControlCount) return;
  const auto role = static_cast<Control>(index);
  if (source != control(role)) return;
  switch (controlPlace(role).kind) {
    case ControlKind::Button:
    case ControlKind::MediaButton:
      if (code == BN_CLICKED) session_.press(role);
      return;
    case ControlKind::CheckBox:
      if (code == BN_CLICKED)
        session_.toggle(role, SendMessageW(source, BM_GETCHECK, 0, 0) == BST_CHECKED);
      return;
    case ControlKind::TextBox:
      if (code == EN_CHANGE) session_.edit(role, windowTextUtf8(source));
      return;
    default:
      return;
  }
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
  if (entryList_ && header.hwndFrom == entryList_->handle()) return entryList_->notify(header);
  if (header.hwndFrom == toolTips_ && header.code == TTN_GETDISPINFOW) {
    // The status line's tip: its full text while it is cut short, else none.
    HWND status = control(Control::StatusLabel);
    if (header.idFrom != reinterpret_cast<UINT_PTR>(status)) return 0;
    statusTip_ = textCut(status, controlFont(Control::StatusLabel)) ? windowText(status) : L"";
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    info.lpszText = statusTip_.data();
  }
  return 0;
}

bool MainWindow::runShortcut(const MSG& message) {
  if (message.message != WM_KEYDOWN || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
    return false;
  // A text box keeps Ctrl+Z for its own typing.
  const std::optional<Control> target = roleOf(message.hwnd);
  if (target && controlPlace(*target).kind == ControlKind::TextBox) return false;
  const std::optional<Command> command = menuShortcutCommand(message.wParam);
  if (!command) return false;
  if (session_.controlStates().allows(*command)) session_.run(*command);
  return true;
}

void MainWindow::onDrop(HDROP drop) {
  // Every dropped file: the session opens the first and names the others,
  // and refuses them while a command runs.
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
    if (!path.empty()) paths.push_back(platform::utf8FromWide(path));
  }
  DragFinish(drop);
  session_.openFromOutside(paths);
}

bool MainWindow::onActivate(bool active, bool minimized) {
  // The focus is kept on the control that had it while the window was left,
  // as in a dialog; the system would give it to the window itself.
  if (!active) {
    if (roleOf(GetFocus())) focusWhenLeft_ = GetFocus();
    return true;
  }
  if (minimized || focusWhenLeft_ == nullptr || !IsWindowEnabled(focusWhenLeft_) ||
      !IsWindowVisible(focusWhenLeft_))
    return false;
  SetFocus(focusWhenLeft_);
  return true;
}

void MainWindow::onClose() {
  // During a command, the command is asked to stop; the window closes when
  // it has ended.
  if (!session_.requestClose()) return;
  rememberPlace();
  DestroyWindow(window_);
}

LRESULT CALLBACK MainWindow::cancelProcedure(HWND button, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto& self = *reinterpret_cast<MainWindow*>(data);
  if (message == WM_SETFOCUS) {
    self.focusBeforeCancel_ = reinterpret_cast<HWND>(wParam);
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(button, &MainWindow::cancelProcedure, 0);
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace zandrop::win32
