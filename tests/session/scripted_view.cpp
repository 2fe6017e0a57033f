/*
 * Answers for the window while a test runs a command. Choosers, yes/no questions, the Put back box
 * and program launches take the front answer of a queue filled beforehand, and what was asked is
 * recorded for the test to compare. An empty queue fails the test but still returns a refusal, so
 * the command can finish. Input turns call back into the test, which can act there while a command
 * is running.
 */
#include "session/scripted_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "support/temp_dir.h"

namespace zandrop {

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands in the namespace of the type
// it prints, outside zandrop::test.
void PrintTo(const ControlStates& states, std::ostream* out) {
  *out << "{busy " << states.busy << ", selectFile " << states.selectFile << ", chooseOutputFolder "
       << states.chooseOutputFolder << ", extractAll " << states.extractAll << ", extractSelected "
       << states.extractSelected << ", play " << states.play << ", runFile " << states.runFile
       << ", replace " << states.replace << ", putBack " << states.putBack << ", undo "
       << states.undo << ", openOutputFolder " << states.openOutputFolder << ", options "
       << states.options << ", cancel " << states.cancel << ", progress " << states.progress << "}";
}

}  // namespace zandrop

namespace zandrop::test {

namespace {

// A chooser's next answer; none left fails the test and cancels.
std::optional<std::string> nextAnswer(std::deque<std::optional<std::string>>& answers,
                                      const char* chooser) {
  if (answers.empty()) {
    ADD_FAILURE() << "the " << chooser << " chooser was opened without an answer scripted";
    return std::nullopt;
  }
  // A queued nullopt is a scripted cancel and fails nothing.
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

void PrintTo(const RowNumbers& row, std::ostream* out) {
  *out << "{offset " << row.offset << ", stored " << row.storedSize << ", original "
       << row.originalSize << ", type " << row.entryType << "}";
}

RowNumbers rowNumbers(const ListedEntry& entry) {
  return {entry.offset, entry.header.storedSize, entry.header.originalSize, entry.header.entryType};
}

void ScriptedView::resetRows() {
  rows.clear();
  ids.clear();
  // The selection holds row indices, which mean nothing once the rows are gone.
  selection.clear();
}

void ScriptedView::appendRows(std::span<const ListedEntry> added) {
  for (const ListedEntry& entry : added) {
    // The size before the push is the new row's index, so the ID has to be made first. Numbering
    // runs on across batches: after three rows, the next batch starts at 3.
    ids.push_back(rowId(rows.size(), entry));
    rows.push_back(rowNumbers(entry));
  }
}

std::optional<std::string> ScriptedView::choose(FileChooser chooser, const std::string& folder,
                                                const std::string& file, const std::string& title) {
  switch (chooser) {
    case FileChooser::Archive:
      chooserFolder = folder;
      chooserFile = file;
      return nextAnswer(archiveAnswers, "archive");
    case FileChooser::OutputFolder:
      outputChooserStarts.push_back(folder);
      return nextAnswer(outputFolderAnswers, "output folder");
    // Both replacement choosers share one answer queue; the recorded flag is false for the voice
    // one.
    case FileChooser::VoiceReplacement:
    case FileChooser::Replacement:
      replacementModes.push_back(chooser == FileChooser::Replacement);
      replacementStarts.push_back(folder);
      replacementTitles.push_back(title);
      return nextAnswer(replacementAnswers, "replacement");
    case FileChooser::PutBackFolder:
      putBackFolderStarts.push_back(folder);
      return nextAnswer(putBackFolderAnswers, "put back folder");
  }
  return std::nullopt;
}

bool ScriptedView::askYesNo(const std::string& title, const std::string& text) {
  questions.push_back({title, text});
  if (yesNoAnswers.empty()) {
    ADD_FAILURE() << "\"" << text << "\" was asked without an answer scripted";
    return false;
  }
  const bool yes = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return yes;
}

std::optional<std::vector<bool>> ScriptedView::showPutBackBox(const PutBackBox& box) {
  putBackBoxes.push_back(box);
  // Runs before the queue is looked at, so the callback may still script the answer.
  if (whileBoxShown) whileBoxShown();
  if (putBackAnswers.empty()) {
    ADD_FAILURE() << "the Put back box was shown without an answer scripted";
    return std::nullopt;
  }
  const std::optional<std::set<std::size_t>> ticked = std::move(putBackAnswers.front());
  putBackAnswers.pop_front();
  // No set cancels the box, while an empty set confirms it with nothing ticked.
  if (!ticked) return std::nullopt;
  std::vector<bool> ticks(box.confirmable.size());
  // For three lines, {0, 2} gives true, false, true; a line the box lacks makes at() throw.
  for (const std::size_t line : *ticked) ticks.at(line) = true;
  return ticks;
}

void ScriptedView::handleInput() {
  ++inputTurns;
  if (onInput) onInput();
}

void ScriptedView::waitForInput(int /*maxMs*/) {
  ++inputTurns;
  if (onInput) onInput();
  // Nothing in the test will end this wait: fail rather than hang.
  if (++waits_ == waitLimit) ADD_FAILURE() << "a command waited " << waitLimit << " times";
  // The failure is added once, at the limit, but onStuck runs again on every later wait, in case
  // one call did not end the command.
  if (waits_ >= waitLimit && onStuck) onStuck();
}

bool ScriptedView::openWithAssociatedProgram(const std::string& path) {
  // Recorded before the answer, so refused files are listed too.
  opened.push_back(path);
  if (programAnswers.empty()) {
    ADD_FAILURE() << path << " was opened without an answer scripted";
    return false;
  }
  const bool taken = programAnswers.front();
  programAnswers.pop_front();
  return taken;
}

SoundStart ScriptedView::startSound(const std::string& path) {
  StartedSound sound;
  sound.path = path;
  const std::filesystem::path file = pathFromUtf8(path);
  std::error_code missing;
  // The bytes are copied at the start, so the test can check them even if the file is deleted
  // later. With the error code, a missing path leaves them empty instead of throwing.
  if (std::filesystem::is_regular_file(file, missing)) sound.bytes = readFile(file);
  if (std::filesystem::is_directory(file.parent_path(), missing))
    sound.folderFiles = listFolder(file.parent_path());
  sounds.push_back(std::move(sound));
  pollsLeft_ = soundAnswer == SoundStart::Playing ? pollsPerSound : 0;
  return soundAnswer;
}

bool ScriptedView::soundPlaying() {
  // With pollsPerSound at 3, three polls return true and the fourth false; starting another sound
  // sets the count anew.
  if (pollsLeft_ <= 0) return false;
  --pollsLeft_;
  ++sounds.back().polls;
  return true;
}

std::string ScriptedView::rememberedFolder(RememberedFolder which) {
  const auto found = remembered.find(which);
  return found == remembered.end() ? std::string() : found->second;
}

}  // namespace zandrop::test
