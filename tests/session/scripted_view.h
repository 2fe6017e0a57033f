#pragma once

// A window for the session's tests: it records what the session shows, and
// answers what the session asks from a script the test sets up beforehand.
// What a user does while a command runs, the test does in onInput, which runs
// wherever a real window would handle the user's clicks.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "session/desktop_services.h"
#include "session/window_view.h"

namespace zandrop {

// So that a failed comparison names the controls rather than printing bytes.
void PrintTo(const ControlStates& states, std::ostream* out);

}  // namespace zandrop

namespace zandrop::test {

// A row of the entry list as the numbers it shows.
struct RowNumbers {
  std::int32_t offset = 0;
  std::int32_t storedSize = 0;
  std::int32_t originalSize = 0;
  std::uint16_t entryType = 0;

  bool operator==(const RowNumbers&) const = default;
};

void PrintTo(const RowNumbers& row, std::ostream* out);

RowNumbers rowNumbers(const ListedEntry& entry);

// One sound handed to the player.
struct StartedSound {
  std::string path;
  std::string bytes;                     // the file as it was when the sound started
  std::vector<std::string> folderFiles;  // the files beside it then, its own included
  int polls = 0;                         // how often soundPlaying() said it still played
};

// The window and the desktop in one object: the tests look at both.
class ScriptedView : public WindowView, public DesktopServices {
 public:
  // What the session showed: the last of each, and every status and error
  // box in order.
  std::string caption;
  std::string archivePath;
  std::string outputFolder;
  std::optional<bool> ripperMode;
  std::optional<bool> unpack;
  std::vector<std::string> statuses;
  std::optional<std::size_t> entryCount;
  bool cancelShown = false;
  ControlStates controls;
  std::vector<RunProgress> progress;  // every progress shown, in order
  std::vector<std::string> progressTexts;
  std::vector<RowNumbers> rows;
  std::vector<std::string> ids;  // the ID column, row by row
  std::string chooserFolder;     // where the last archive chooser opened
  std::string chooserFile;       // and the file it offered
  std::vector<std::string> errors;
  std::vector<std::size_t> rowsShownAtErrors;  // how many rows were on screen at each box

  // The user's selection in the entry list.
  std::set<std::size_t> selection;
  // The control with the focus, as the user and the session move it.
  std::optional<Control> focus;
  std::vector<Control> focusMoves;  // every focusControl() call, in order

  // The user's answers to the choosers, taken in order; nullopt cancels. A
  // chooser that finds no answer left fails the test.
  std::deque<std::optional<std::string>> archiveAnswers;
  std::deque<std::optional<std::string>> outputFolderAnswers;
  std::deque<std::optional<std::string>> replacementAnswers;
  std::vector<std::string> outputChooserStarts;  // the folder each output chooser was given
  std::vector<bool> replacementModes;            // the mode each replacement chooser was given
  std::vector<std::string> replacementStarts;    // the folder each replacement chooser opened in
  std::vector<std::string> replacementTitles;    // the title each replacement chooser was given
  std::deque<std::optional<std::string>> putBackFolderAnswers;
  std::vector<std::string> putBackFolderStarts;  // the folder each Put back chooser opened in

  // The Yes/No questions asked, and the user's answers in order (none left
  // fails the test and answers No).
  struct Question {
    std::string title;
    std::string text;
  };
  std::vector<Question> questions;
  std::deque<bool> yesNoAnswers;

  // Each box of Put back folder… shown, and the user's answers in order:
  // nothing cancels, else the indexes of the confirmable lines ticked. None
  // left fails the test and cancels. whileBoxShown runs while a box is open.
  std::vector<PutBackBox> putBackBoxes;
  std::deque<std::optional<std::set<std::size_t>>> putBackAnswers;
  std::function<void()> whileBoxShown;

  // The folders the file manager was asked to show, and whether it can.
  std::vector<std::string> shownFolders;
  bool fileManagerAnswer = true;

  // The desktop: whether a program takes each file opened, in order (none
  // left fails the test), and the paths handed over.
  std::deque<bool> programAnswers;
  std::vector<std::string> opened;

  // The sound player: each sound plays for this many polls of soundPlaying()
  // unless stopped first.
  int pollsPerSound = 3;
  // What the player makes of every sound it is given.
  SoundStart soundAnswer = SoundStart::Playing;
  std::vector<StartedSound> sounds;

  std::map<RememberedFolder, std::string> remembered;
  std::optional<bool> rememberedUnpackSetting;  // nothing: never written
  std::string programDir;
  std::string homeDir;

  // What the user does while a command runs: called wherever the window
  // handles input.
  std::function<void()> onInput;
  // Called when a command has waited for input so long that it would never
  // end; it should end the command. The test fails either way.
  std::function<void()> onStuck;
  int waitLimit = 10000;

  int closeCount = 0;  // calls of closeWindow()
  int releases = 0;    // calls of releaseSoundDevice()
  int inputTurns = 0;  // calls of handleInput() and waitForInput()

  // The status shown last; empty when none was.
  std::string status() const { return statuses.empty() ? std::string() : statuses.back(); }

  void showCaption(const std::string& text) override { caption = text; }
  void showArchivePath(const std::string& path) override { archivePath = path; }
  void showOutputFolder(const std::string& folder) override { outputFolder = folder; }
  void showRipperMode(bool shown) override { ripperMode = shown; }
  void showUnpack(bool shown) override { unpack = shown; }
  void showStatus(const std::string& text) override { statuses.push_back(text); }
  void showEntryCount(std::size_t count) override { entryCount = count; }
  void showProgress(const RunProgress& shown, const std::string& text) override {
    progress.push_back(shown);
    progressTexts.push_back(text);
  }
  void showControlStates(const ControlStates& states) override {
    controls = states;
    cancelShown = states.cancel;
  }
  void resetRows() override;
  void appendRows(std::span<const ListedEntry> added) override;

  bool rowSelected(std::size_t row) const override { return selection.contains(row); }
  std::size_t selectedRowCount() const override { return selection.size(); }
  void selectOnlyRow(std::size_t row) override { selection = {row}; }
  std::optional<Control> focusedControl() const override { return focus; }
  void focusControl(Control control) override {
    focus = control;
    focusMoves.push_back(control);
  }

  std::optional<std::string> choose(FileChooser chooser, const std::string& folder,
                                    const std::string& file, const std::string& title) override;
  bool askYesNo(const std::string& title, const std::string& text) override;
  std::optional<std::vector<bool>> showPutBackBox(const PutBackBox& box) override;
  bool openFolder(const std::string& folder) override {
    shownFolders.push_back(folder);
    return fileManagerAnswer;
  }
  void showError(const std::string& text) override {
    errors.push_back(text);
    rowsShownAtErrors.push_back(rows.size());
  }

  void paint() override {}
  void handleInput() override;
  void waitForInput(int maxMs) override;
  void endWait() override {}
  void closeWindow() override { ++closeCount; }

  bool openWithAssociatedProgram(const std::string& path) override;
  SoundStart startSound(const std::string& path) override;
  bool soundPlaying() override;
  void stopSound() override { pollsLeft_ = 0; }
  void releaseSoundDevice() override { ++releases; }
  std::string rememberedFolder(RememberedFolder which) override;
  void rememberFolder(RememberedFolder which, const std::string& folder) override {
    remembered[which] = folder;
  }
  bool rememberedUnpack() override { return rememberedUnpackSetting.value_or(false); }
  void rememberUnpack(bool set) override { rememberedUnpackSetting = set; }
  std::string programFolder() override { return programDir; }
  std::string homeFolder() override { return homeDir; }

 private:
  int pollsLeft_ = 0;
  int waits_ = 0;
};

}  // namespace zandrop::test
