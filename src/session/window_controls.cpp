/*
 * Ties the window's controls to commands and requests, and answers from the flags of one
 * ControlStates what may be used and what is visible. buttonAction() turns a button into its
 * action; for a button that gives a Command, enabled() and allows() read the same flag, so button
 * and menu agree. The tab order and the entry menu are constant tables handed out as spans.
 */
#include "session/window_controls.h"

#include <array>

#include "session/window_view.h"

namespace zandrop {

namespace {

// Both path edits have a place here although enabled() returns false for them.
constexpr std::array kTabOrder{
    Control::SelectFileButton,   Control::ArchivePathEdit,  Control::ExtractAllButton,
    Control::OutputFolderButton, Control::OutputFolderEdit, Control::ExtractSelectedButton,
    Control::EntryView,          Control::PlayButton,       Control::StopCurrentButton,
    Control::StopAllButton,      Control::RipperModeBox,    Control::UnpackBox,
    Control::CancelButton,       Control::ExtensionEdit,    Control::RunFileButton};

// Replace, PutBackFolder, Undo and OpenOutputFolder come from no button in buttonAction(). The
// array's size is written out, so a new item needs a new count.
constexpr std::array<MenuItem, 7> kEntryMenu{{
    {Command::Replace, "Replace with file\u2026", "replaceAction"},
    {Command::PutBackFolder, "Put back folder\u2026", "putBackAction"},
    {Command::Undo, "Undo", "undoAction", false, "Ctrl+Z"},
    {Command::ExtractSelected, "Extract selected", "extractSelectedAction", true},
    {Command::Play, "Play", "playAction"},
    {Command::RunFile, "Run 1 file", "runFileAction"},
    {Command::OpenOutputFolder, "Open output folder", "openOutputFolderAction"},
}};

}  // namespace

// Cancel and the stop buttons give a Request, which allows() does not cover; a control that is no
// button, such as UnpackBox, gives nullopt.
std::optional<ButtonAction> buttonAction(Control control) {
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
    case Control::CancelButton:
      return Request::Cancel;
    case Control::StopCurrentButton:
      return Request::StopCurrent;
    case Control::StopAllButton:
      return Request::StopAll;
    default:
      return std::nullopt;
  }
}

std::span<const Control> tabOrder() { return kTabOrder; }

std::span<const MenuItem> entryMenu() { return kEntryMenu; }

// Focus falls back to the list when its old place is unusable: with PlayButton before and play now
// false, the result is EntryView. The test for an empty before must come first, since the others
// dereference it.
Control focusAfterCommand(std::optional<Control> before, const ControlStates& states) {
  if (!before || *before == Control::CancelButton || !states.enabled(*before) ||
      !states.shown(*before))
    return Control::EntryView;
  return *before;
}

}  // namespace zandrop

namespace zandrop {

bool ControlStates::enabled(Control control) const {
  switch (control) {
    case Control::SelectFileButton:
      return selectFile;
    case Control::OutputFolderButton:
      return chooseOutputFolder;
    case Control::ExtractAllButton:
      return extractAll;
    case Control::ExtractSelectedButton:
      return extractSelected;
    case Control::PlayButton:
      return play;
    case Control::RunFileButton:
      return runFile;
    case Control::RipperModeBox:
    case Control::UnpackBox:
    case Control::ExtensionEdit:
      return options;
    case Control::ArchivePathEdit:
    case Control::OutputFolderEdit:
      return false;
    default:  // the lines, the list, Cancel and the stop buttons
      // Says nothing about visibility: a hidden Cancel still counts as enabled, so
      // focusAfterCommand() asks shown() too.
      return true;
  }
}

bool ControlStates::allows(Command command) const {
  switch (command) {
    case Command::SelectFile:
      return selectFile;
    case Command::ChooseOutputFolder:
      return chooseOutputFolder;
    case Command::ExtractAll:
      return extractAll;
    case Command::ExtractSelected:
      return extractSelected;
    case Command::Play:
      return play;
    case Command::RunFile:
    case Command::Activate:
      // Activate has no flag of its own and follows runFile, even when play differs.
      return runFile;
    case Command::Replace:
      return replace;
    case Command::PutBackFolder:
      return putBack;
    case Command::Undo:
      return undo;
    case Command::OpenOutputFolder:
      return openOutputFolder;
  }
  // Reached only by a value without a case; leaving out default lets compilers warn about a new
  // Command.
  return false;
}

bool ControlStates::shown(Control control) const {
  switch (control) {
    case Control::CancelButton:
      return cancel;
    case Control::ProgressBar:
      return progress;
    case Control::EntryCountLabel:
      // The count and the progress bar take turns: exactly one of them is shown.
      return !progress;
    default:
      return true;
  }
}

}  // namespace zandrop
