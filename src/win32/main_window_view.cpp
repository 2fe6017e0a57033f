// What the session asks of the Win32 window: showing its state, asking the
// user, staying responsive, and the desktop's services.

#include <windows.h>

#include <shlobj.h>

#include "platform/path.h"
#include "platform/windows_text.h"
#include "win32/control_text.h"
#include "win32/desktop.h"
#include "win32/main_window.h"
#include "win32/registry_settings.h"

namespace zandrop::win32 {

namespace {

// The timer that ends a wait for input.
constexpr UINT_PTR kWaitTimer = 1;

}  // namespace

void MainWindow::showArchivePath(const std::string& path) {
  setWindowText(control(Control::ArchivePathEdit), path);
}

void MainWindow::showOutputFolder(const std::string& folder) {
  setWindowText(control(Control::OutputFolderEdit), folder);
}

void MainWindow::showRipperMode(bool ripperMode) {
  SendMessageW(control(Control::RipperModeBox), BM_SETCHECK,
               ripperMode ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::showUnpack(bool unpack) {
  SendMessageW(control(Control::UnpackBox), BM_SETCHECK, unpack ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::showStatus(const std::string& text) {
  setWindowText(control(Control::StatusLabel), text);
}

void MainWindow::showEntryCount(std::size_t count) {
  setWindowText(control(Control::EntryCountLabel), std::to_string(count));
}

void MainWindow::showCancel(bool shown) {
  ShowWindow(control(Control::CancelButton), shown ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::showControlStates(const ControlStates& states) {
  // The focus is noted before the buttons go off, and given back once they
  // are on again.
  if (states.busy && !shownBusy_) focusBeforeCommand_ = GetFocus();
  const std::pair<Control, bool> enabled[] = {
      {Control::SelectFileButton, states.selectFile},
      {Control::OutputFolderButton, states.chooseOutputFolder},
      {Control::ExtractAllButton, states.extractAll},
      {Control::ExtractSelectedButton, states.extractSelected},
      {Control::PlayButton, states.play},
      {Control::RunFileButton, states.runFile}};
  for (const auto& [role, on] : enabled) EnableWindow(control(role), on ? TRUE : FALSE);
  replaceEnabled_ = states.replace;
  // A disabled control would keep the keyboard's focus and ignore every key.
  HWND focus = GetFocus();
  if (focus != nullptr && GetParent(focus) == window_ && !IsWindowEnabled(focus))
    SetFocus(entryList_->handle());
  const bool commandEnded = shownBusy_ && !states.busy;
  shownBusy_ = states.busy;
  if (commandEnded) restoreFocus();
}

void MainWindow::resetRows() { entryList_->clear(); }

void MainWindow::appendRows(std::span<const ListedEntry> rows) { entryList_->append(rows); }

void MainWindow::showArchiveChooserAt(const std::string& folder, const std::string& file) {
  chooserFolder_ = folder;
  chooserFile_ = file;
}

bool MainWindow::rowSelected(std::size_t row) const { return entryList_->rowSelected(row); }

std::size_t MainWindow::selectedRowCount() const { return entryList_->selectedCount(); }

void MainWindow::selectOnlyRow(std::size_t row) { entryList_->selectOnly(row); }

std::optional<std::string> MainWindow::chooseArchive() {
  return dialogs_.chooseArchive(window_, chooserFolder_, chooserFile_);
}

std::optional<std::string> MainWindow::chooseOutputFolder(const std::string& current) {
  return dialogs_.chooseOutputFolder(window_, current);
}

std::optional<std::string> MainWindow::chooseReplacement(bool ripperMode,
                                                         const std::string& startFolder) {
  return dialogs_.chooseReplacement(window_, ripperMode, startFolder);
}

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

bool MainWindow::openWithAssociatedProgram(const std::string& path) {
  return win32::openWithAssociatedProgram(path);
}

SoundStart MainWindow::startSound(const std::string& path) { return win32::startSound(path); }

bool MainWindow::soundPlaying() { return win32::soundPlaying(); }

void MainWindow::stopSound() { win32::stopSound(); }

std::string MainWindow::rememberedFolder(RememberedFolder which) {
  return win32::rememberedFolder(which);
}

void MainWindow::rememberFolder(RememberedFolder which, const std::string& folder) {
  win32::rememberFolder(which, folder);
}

bool MainWindow::rememberedUnpack() { return win32::rememberedUnpack(); }

void MainWindow::rememberUnpack(bool unpack) { win32::rememberUnpack(unpack); }

std::string MainWindow::programFolder() { return platform::folderOfPath(runningProgramPath()); }

std::string MainWindow::homeFolder() {
  PWSTR profile = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &profile)))
    folder = platform::utf8FromWide(profile);
  CoTaskMemFree(profile);
  return folder;
}

}  // namespace zandrop::win32
