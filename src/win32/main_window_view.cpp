// What the session asks the Win32 window to draw, and how the window stays
// responsive while a command runs.

#include <windows.h>

#include <shellapi.h>

#include "platform/windows_text.h"
#include "session/window_controls.h"
#include "win32/control_text.h"
#include "win32/main_window.h"

namespace zandrop::win32 {

namespace {

// The timer that ends a wait for input.
constexpr UINT_PTR kWaitTimer = 1;

void setChecked(HWND box, bool checked) {
  SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

void MainWindow::showCaption(const std::string& caption) {
  SetWindowTextW(window_, platform::wideFromUtf8(caption).c_str());
}

void MainWindow::showArchivePath(const std::string& path) {
  setWindowText(control(Control::ArchivePathEdit), path);
}

void MainWindow::showOutputFolder(const std::string& folder) {
  setWindowText(control(Control::OutputFolderEdit), folder);
}

void MainWindow::showRipperMode(bool ripperMode) {
  setChecked(control(Control::RipperModeBox), ripperMode);
}

void MainWindow::showUnpack(bool unpack) { setChecked(control(Control::UnpackBox), unpack); }

void MainWindow::showStatus(const std::string& text) {
  setWindowText(control(Control::StatusLabel), text);
}

void MainWindow::showEntryCount(std::size_t count) {
  setWindowText(control(Control::EntryCountLabel), std::to_string(count));
}

void MainWindow::showProgress(const RunProgress& progress, const std::string& text) {
  progressBar_->show(progress, text);
  taskbar_.show(window_, progress.done, progress.total);
}

void MainWindow::showControlStates(const ControlStates& states) {
  for (const ControlPlace& place : windowLayout()) {
    HWND handle = control(place.control);
    EnableWindow(handle, states.enabled(place.control) ? TRUE : FALSE);
    const bool shown = states.shown(place.control);
    if (((GetWindowLongPtrW(handle, GWL_STYLE) & WS_VISIBLE) != 0) != shown)
      ShowWindow(handle, shown ? SW_SHOWNA : SW_HIDE);
  }
  for (const MenuItem& item : entryMenu())
    entryList_->enableMenuItem(item.command, states.allows(item.command));
  if (!states.progress) taskbar_.hide(window_);
  // Explorer shows a drop as refused while a command runs.
  DragAcceptFiles(window_, session_.acceptsDrop() ? TRUE : FALSE);
}

void MainWindow::resetRows() { entryList_->clear(); }

void MainWindow::appendRows(std::span<const ListedEntry> rows) { entryList_->append(rows); }

bool MainWindow::rowSelected(std::size_t row) const { return entryList_->rowSelected(row); }

std::size_t MainWindow::selectedRowCount() const { return entryList_->selectedCount(); }

void MainWindow::selectOnlyRow(std::size_t row) { entryList_->selectOnly(row); }

std::optional<Control> MainWindow::focusedControl() const {
  HWND focused = GetFocus();
  // A click gives Cancel the focus: it reports the control that had it before.
  if (focused != nullptr && focused == control(Control::CancelButton) &&
      focusBeforeCancel_ != nullptr)
    focused = focusBeforeCancel_;
  return roleOf(focused);
}

void MainWindow::focusControl(Control role) { SetFocus(control(role)); }

void MainWindow::showError(const std::string& text) { dialogs_.showError(window_, title_, text); }

void MainWindow::paint() {
  // Paints what is out of date, and handles no input.
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void MainWindow::handleInput() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the loop that ends the program.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch(message);
  }
}

void MainWindow::waitForInput(int maxMs) {
  // Sleeps in GetMessageW: input is handled at once, and the program uses
  // next to no processor time while it waits.
  waitEnded_ = false;
  SetTimer(window_, kWaitTimer, static_cast<UINT>(maxMs), nullptr);
  MSG message;
  while (!waitEnded_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (message.message == WM_TIMER && message.hwnd == window_ && message.wParam == kWaitTimer)
      break;
    dispatch(message);
  }
  if (window_ != nullptr) KillTimer(window_, kWaitTimer);
}

void MainWindow::endWait() {
  waitEnded_ = true;
  // Wakes GetMessageW.
  if (window_ != nullptr) PostMessageW(window_, WM_NULL, 0, 0);
}

void MainWindow::closeWindow() {
  // After the command's own message handling has unwound.
  if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
}

}  // namespace zandrop::win32
