/*
 * Runs the window's commands one at a time and keeps the view in step with the session's state.
 * Controls come in through press(), toggle() and edit(); a command goes on to run() and
 * runCommand(), which brackets it with the busy state, while a request acts at once. Requests only
 * set flags, stop the sound or end a wait, and the running command sees the flags at its own
 * checks. updateControls() derives the enabled controls and the keyboard focus from the state
 * before and after each command.
 */
#include "session/window_session.h"

#include <algorithm>
#include <exception>
#include <span>
#include <variant>

#include "archive/archive.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/user_folders.h"
#include "session/shown_while_running.h"
#include "session/window_texts.h"

namespace zandrop {

namespace {

// Progress is painted and input looked at no more often than this: the eye
// sees no difference, and doing it for each of 65,535 slots would cost more
// than the work itself.
constexpr auto kPaintInterval = std::chrono::milliseconds(33);
constexpr auto kInputInterval = std::chrono::milliseconds(10);

}  // namespace

WindowSession::WindowSession(WindowView& view, DesktopServices& desktop)
    : view_(view), desktop_(desktop), extension_(kDefaultUserExtension) {}

WindowSession::~WindowSession() { forgetUndo(); }

void WindowSession::start() {
  // Installed programs live in folders the user cannot write to.
  std::string folder = desktop_.programFolder();
  // The folder found here also stands in for a remembered folder that is empty or no longer
  // exists.
  if (!platform::isWritableFolder(folder)) folder = desktop_.homeFolder();
  const auto remembered = [&](RememberedFolder which) {
    const std::string chosen = desktop_.rememberedFolder(which);
    return !chosen.empty() && platform::isFolder(chosen) ? chosen : folder;
  };
  chooserFolder_ = remembered(RememberedFolder::Archive);
  chooserFile_.clear();
  setOutputFolder(remembered(RememberedFolder::Output));
  // Set before the view shows it, and not through setUnpack(): the view's echo then equals unpack_
  // and nothing is written back.
  unpack_ = desktop_.rememberedUnpack();
  view_.showUnpack(unpack_);
  view_.showCaption(windowCaption(archivePath_));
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
    case Command::PutBackFolder:
      return runCommand([this] { putBackFolder(); });
    case Command::Undo:
      return runCommand([this] { undoRewrite(); });
    case Command::OpenOutputFolder:
      return runCommand([this] { openOutputFolder(); });
    case Command::Activate:
      return runCommand([this] { activateSelected(); });
  }
}

void WindowSession::press(Control control) {
  const std::optional<ButtonAction> action = buttonAction(control);
  // Controls that start nothing, such as captions and text boxes, end here.
  if (!action) return;
  if (const auto* command = std::get_if<Command>(&*action))
    run(*command);
  else
    request(std::get<Request>(*action));
}

void WindowSession::request(Request request) {
  switch (request) {
    case Request::Cancel:
      return requestCancel();
    case Request::StopCurrent:
      return stopCurrent();
    case Request::StopAll:
      return stopAll();
  }
}

void WindowSession::toggle(Control control, bool checked) {
  if (control == Control::RipperModeBox) setRipperMode(checked);
  if (control == Control::UnpackBox) setUnpack(checked);
}

void WindowSession::edit(Control control, const std::string& text) {
  if (control == Control::ExtensionEdit) setExtension(text);
}

void WindowSession::openFromOutside(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // Capturing paths by reference is sound because runCommand() calls the function before it
  // returns, or not at all. When loading throws, the status about the other paths is not shown.
  runCommand([this, &paths] {
    loadArchive(paths.front());
    if (paths.size() > 1) view_.showStatus(notOpenedStatus(std::span(paths).subspan(1)));
  });
}

void WindowSession::runCommand(const std::function<void()>& command) {
  // Commands do not nest: while one runs, the controls of the others are off.
  if (busy()) return;
  // Raised before updateControls(), because controlStates() reads busy() to turn the controls off.
  ++commandDepth_;
  updateControls();
  try {
    command();
  } catch (const std::exception& failure) {
    // Still inside the busy state, so no other command can start while the error is being shown.
    showError(failure.what());
  }
  --commandDepth_;
  updateControls();
  // A close asked for during the command was put off by requestClose(). It is carried out last,
  // once the controls are updated, and the flag is cleared first so that it is done only once.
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
  // The count comes from the view at each call, so selectionChanged() only has to run
  // updateControls() again. Replace needs exactly one row, the extracting commands at least one.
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
  states.putBack = idle && archiveOpen;
  states.undo = idle && archiveOpen && undoKept_;
  states.openOutputFolder = idle;
  states.options = idle;
  states.cancel = cancelShown_;
  states.progress = progressShown_;
  return states;
}

void WindowSession::updateControls() {
  const ControlStates states = controlStates();
  // Read before the controls change: a toolkit moves the focus away from a
  // control that goes off.
  const std::optional<Control> focused = view_.focusedControl();
  // The two edges of the busy state, found by comparing with what was last shown. A selection
  // change during a command is neither, so it leaves the remembered focus alone.
  const bool starting = states.busy && !shownBusy_;
  const bool ending = !states.busy && shownBusy_;
  shownBusy_ = states.busy;
  // The place remembered at Cancel belongs to the previous command and must not decide where the
  // focus goes after this one.
  if (starting) {
    focusAtStart_ = focused;
    focusAtCancel_.reset();
  }
  view_.showControlStates(states);
  if (ending) {
    // The place at Cancel takes precedence, being the later one. The focus is set after
    // showControlStates(), when the target has been turned on again.
    view_.focusControl(focusAfterCommand(focusAtCancel_ ? focusAtCancel_ : focusAtStart_, states));
  } else if (focused && (!states.enabled(*focused) || !states.shown(*focused))) {
    // A control that goes off would keep the keyboard's focus and ignore
    // every key.
    view_.focusControl(Control::EntryView);
  }
}

void WindowSession::selectionChanged() { updateControls(); }

void WindowSession::showError(const std::string& message) {
  view_.showError(errorBoxText(message));
}

void WindowSession::setRipperMode(bool ripperMode) { ripperMode_ = ripperMode; }

void WindowSession::setUnpack(bool unpack) {
  // The view echoes the state it is shown: only a change is written.
  if (unpack == unpack_) return;
  unpack_ = unpack;
  desktop_.rememberUnpack(unpack);
}

void WindowSession::setExtension(const std::string& extension) { extension_ = extension; }

// The separator is added here, so outputFolder_ has the same form whether the folder was chosen,
// remembered or the default.
void WindowSession::setOutputFolder(const std::string& folder) {
  outputFolder_ = platform::folderWithSeparator(folder);
  view_.showOutputFolder(outputFolder_);
}

void WindowSession::chooseOutputFolder() {
  if (const auto chosen = desktop_.choose(FileChooser::OutputFolder, outputFolder_, {})) {
    setOutputFolder(*chosen);
    desktop_.rememberFolder(RememberedFolder::Output, outputFolder_);
  }
  view_.showOutputFolder(outputFolder_);
}

void WindowSession::requestCancel() {
  // Only the first press during a command records the focus; a second one finds cancelRequested_
  // set and keeps the earlier place.
  if (busy() && !cancelRequested_) focusAtCancel_ = view_.focusedControl();
  cancelRequested_ = true;
}

void WindowSession::stopCurrent() {
  desktop_.stopSound();
  stopCurrentRequested_ = true;
  // A command waiting in waitUntil() wakes and looks at its condition again at once, instead of
  // after the rest of its poll interval.
  view_.endWait();
}

void WindowSession::stopAll() {
  desktop_.stopSound();
  stopAllRequested_ = true;
  view_.endWait();
}

bool WindowSession::requestClose() {
  if (!busy()) return true;
  // The command stops at its next check, so no file is left half written,
  // and the window closes once it has ended.
  closeRequested_ = true;
  // All the flags are set before stopAll() ends the wait, so a command that wakes finds them in
  // place.
  cancelRequested_ = true;
  stopCurrentRequested_ = true;
  stopAll();
  return false;
}

bool WindowSession::paintDue() const { return Clock::now() - lastPaint_ >= kPaintInterval; }

void WindowSession::paintNow() {
  if (progressShown_)
    view_.showProgress(progress_, progressInKibibytes_
                                      ? rewriteProgressText(progress_.done, progress_.total)
                                      : progressText(progress_.done, progress_.total));
  view_.paint();
  // Taken after painting, so the interval counts from the end of the paint and a slow one does not
  // make the next due at once.
  lastPaint_ = Clock::now();
}

void WindowSession::keepResponsive() {
  if (Clock::now() - lastInput_ < kInputInterval) return;
  // Input handled here can call back into the session in the middle of a command. Requests and
  // option changes take effect, while runCommand() turns new commands away.
  view_.handleInput();
  lastInput_ = Clock::now();
}

void WindowSession::waitUntil(const std::function<bool()>& done, int pollMs) {
  while (!done()) view_.waitForInput(pollMs);
}

Archive WindowSession::openShownArchive() const { return openArchive(archivePath_); }

// A copy, so that toggling a box or typing an extension during a run does not change how its
// remaining rows are written. currentTarget() reads only this copy and therefore needs
// takeOptions() to have run first.
void WindowSession::takeOptions() { options_ = {ripperMode_, unpack_, extension_}; }

ExtractionTarget WindowSession::currentTarget(const std::string& folder) const {
  return {options_.ripperMode, folder, archivePath_,
          modeSuffix(options_.ripperMode, options_.extension), options_.unpack};
}

WindowSession::RowOutcome WindowSession::forEachSelectedRow(
    const std::string& statusText, int numberShown, const std::function<bool()>& stopRequested,
    const RowStep& step) {
  // The count is taken once.
  const std::size_t rowCount = rows_.size();
  RowOutcome outcome;
  // rows_.size() is looked at again for each row, since a step may leave the list shorter than the
  // count taken at the start.
  for (std::size_t row = 0; row < rowCount && row < rows_.size(); ++row) {
    // Looked at between rows only, so a step that has begun is not cut off here. An empty
    // stopRequested means that only closing the window ends the visit.
    if (closeRequested_ || (stopRequested && stopRequested())) break;
    // Before the selection test, so that the window is also painted while a long stretch of
    // unselected rows is passed over.
    if (paintDue()) paintNow();
    if (!view_.rowSelected(row)) continue;
    // With numberShown 1, the row at index 0 is shown as 1; with 0, the index itself is shown.
    view_.showStatus(statusText + std::to_string(row + numberShown));
    if (paintDue()) paintNow();
    ++outcome.visited;
    // A copy, which stays valid if the step causes rows_ to be filled again.
    const ListedEntry entry = rows_[row];
    // Only a Failure is confined to its row; other exceptions leave the loop and end the command.
    // If three rows fail, failed is 3 and firstFailure holds the first one's message.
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
