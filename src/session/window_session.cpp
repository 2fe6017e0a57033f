#include "session/window_session.h"

#include <exception>

#include "archive/archive.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/user_folders.h"
#include "session/window_texts.h"

namespace zandrop {

namespace {

// Progress is painted and input looked at no more often than this: the eye
// sees no difference, and doing it for each of 65,535 slots would cost more
// than the work itself.
constexpr auto kPaintInterval = std::chrono::milliseconds(33);
constexpr auto kInputInterval = std::chrono::milliseconds(10);

}  // namespace

WindowSession::WindowSession(WindowView& view) : view_(view), extension_(kDefaultUserExtension) {}

void WindowSession::start() {
  // Installed programs live in folders the user cannot write to.
  std::string folder = view_.programFolder();
  if (!platform::isWritableFolder(folder)) folder = view_.homeFolder();
  const auto remembered = [&](RememberedFolder which) {
    const std::string chosen = view_.rememberedFolder(which);
    return !chosen.empty() && platform::isFolder(chosen) ? chosen : folder;
  };
  view_.showArchiveChooserAt(remembered(RememberedFolder::Archive), {});
  setOutputFolder(remembered(RememberedFolder::Output));
  unpack_ = view_.rememberedUnpack();
  view_.showUnpack(unpack_);
  updateControls();
}

void WindowSession::run(Command command) {
  switch (command) {
    case Command::SelectFile:
      return runCommand([this] { selectArchive(); });
    case Command::ChooseOutputFolder:
      return runCommand([this] { chooseOutputFolder(); });
    case Command::ExtractAll:
      return runCommand([this] { extractAll(); });
    case Command::ExtractSelected:
      return runCommand([this] { extractSelected(); });
    case Command::Play:
      return runCommand([this] { playSelected(); });
    case Command::RunFile:
      return runCommand([this] { runSelected(); });
    case Command::Replace:
      return runCommand([this] { replaceSelected(); });
    case Command::Activate:
      return runCommand([this] { activateSelected(); });
  }
}

void WindowSession::openFromOutside(const std::string& path) {
  runCommand([this, path] { loadArchive(path); });
}

void WindowSession::runCommand(const std::function<void()>& command) {
  // Commands do not nest: while one runs, the controls of the others are off.
  if (busy()) return;
  ++commandDepth_;
  updateControls();
  try {
    command();
  } catch (const std::exception& failure) {
    showError(failure.what());
  }
  --commandDepth_;
  updateControls();
  if (closeRequested_) {
    closeRequested_ = false;
    view_.closeWindow();
  }
}

ControlStates WindowSession::controlStates() const {
  // A command that would do nothing is off: those that read the archive
  // need one, those that use the selected rows need a selection.
  const bool idle = !busy();
  const bool archiveOpen = !archivePath_.empty();
  const std::size_t selected = view_.selectedRowCount();
  ControlStates states;
  states.busy = !idle;
  states.selectFile = idle;
  states.chooseOutputFolder = idle;
  states.extractAll = idle && archiveOpen;
  states.extractSelected = idle && archiveOpen && selected > 0;
  states.play = states.extractSelected;
  states.runFile = states.extractSelected;
  states.replace = idle && archiveOpen && selected == 1;
  return states;
}

void WindowSession::updateControls() { view_.showControlStates(controlStates()); }

void WindowSession::selectionChanged() { updateControls(); }

void WindowSession::showError(const std::string& message) {
  view_.showError(errorBoxText(message));
}

void WindowSession::setRipperMode(bool ripperMode) { ripperMode_ = ripperMode; }

void WindowSession::setUnpack(bool unpack) {
  // The view echoes the state it is shown: only a change is written.
  if (unpack == unpack_) return;
  unpack_ = unpack;
  view_.rememberUnpack(unpack);
}

void WindowSession::setExtension(const std::string& extension) { extension_ = extension; }

void WindowSession::setOutputFolder(const std::string& folder) {
  outputFolder_ = platform::folderWithSeparator(folder);
  view_.showOutputFolder(outputFolder_);
}

void WindowSession::chooseOutputFolder() {
  if (const auto chosen = view_.chooseOutputFolder(outputFolder_)) {
    setOutputFolder(*chosen);
    view_.rememberFolder(RememberedFolder::Output, outputFolder_);
  }
  view_.showOutputFolder(outputFolder_);
}

void WindowSession::requestCancel() { cancelRequested_ = true; }

void WindowSession::stopCurrent() {
  view_.stopSound();
  stopCurrentRequested_ = true;
  view_.endWait();
}

void WindowSession::stopAll() {
  view_.stopSound();
  stopAllRequested_ = true;
  view_.endWait();
}

bool WindowSession::requestClose() {
  if (!busy()) return true;
  // The command stops at its next check, so no file is left half written,
  // and the window closes once it has ended.
  closeRequested_ = true;
  cancelRequested_ = true;
  stopCurrentRequested_ = true;
  stopAll();
  return false;
}

bool WindowSession::paintDue() const { return Clock::now() - lastPaint_ >= kPaintInterval; }

void WindowSession::paintNow() {
  view_.paint();
  lastPaint_ = Clock::now();
}

void WindowSession::keepResponsive() {
  if (Clock::now() - lastInput_ < kInputInterval) return;
  view_.handleInput();
  lastInput_ = Clock::now();
}

void WindowSession::waitUntil(const std::function<bool()>& done, int pollMs) {
  while (!done()) view_.waitForInput(pollMs);
}

Archive WindowSession::openShownArchive() const { return openArchive(archivePath_); }

ExtractionTarget WindowSession::currentTarget(const std::string& folder) const {
  return {ripperMode_, folder, archivePath_, modeSuffix(ripperMode_, extension_), unpack_};
}

WindowSession::RowOutcome WindowSession::forEachSelectedRow(
    const std::string& statusText, int numberShown, const std::function<bool()>& stopRequested,
    const RowStep& step) {
  // The count is taken once.
  const std::size_t rowCount = rows_.size();
  RowOutcome outcome;
  for (std::size_t row = 0; row < rowCount && row < rows_.size(); ++row) {
    if (closeRequested_ || (stopRequested && stopRequested())) break;
    if (paintDue()) paintNow();
    if (!view_.rowSelected(row)) continue;
    view_.showStatus(statusText + std::to_string(row + numberShown));
    if (paintDue()) paintNow();
    ++outcome.visited;
    const ListedEntry entry = rows_[row];
    try {
      step(static_cast<std::uint32_t>(row), entry);
    } catch (const Failure& failure) {
      // The row is skipped; the others still follow.
      if (outcome.failed++ == 0) outcome.firstFailure = failure.what();
    }
  }
  return outcome;
}

}  // namespace zandrop
