#pragma once

// What the session's tests share: a session on a scripted view with folders
// of its own, archives made for them, and the files the output folder holds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session/scripted_view.h"
#include "session/window_session.h"
#include "support/temp_dir.h"

namespace zandrop::test {

namespace fs = std::filesystem;

// File name -> bytes, for a whole folder.
using FileMap = std::map<std::string, std::string>;

FileMap readFolder(const fs::path& folder);
// The files without the manifests (NAME.json) that Extract all writes beside them.
FileMap withoutManifests(FileMap files);

// The controls while a command runs, at rest before any archive is open, and
// at rest with an archive open and the given number of rows selected (and
// the last rewrite kept for Undo).
inline constexpr ControlStates kBusyControls{.busy = true,
                                             .selectFile = false,
                                             .chooseOutputFolder = false,
                                             .extractAll = false,
                                             .extractSelected = false,
                                             .play = false,
                                             .runFile = false,
                                             .openOutputFolder = false,
                                             .options = false};
// A listing shows Cancel meanwhile, and Extract all its progress too.
inline constexpr ControlStates kLoadControls = [] {
  ControlStates states = kBusyControls;
  states.cancel = true;
  return states;
}();
// Extract all shows Cancel and its progress meanwhile.
inline constexpr ControlStates kExtractAllControls = [] {
  ControlStates states = kLoadControls;
  states.progress = true;
  return states;
}();
inline constexpr ControlStates kControlsWithoutArchive{
    .extractAll = false, .extractSelected = false, .play = false, .runFile = false};
inline constexpr ControlStates idleControls(std::size_t selectedRows, bool undoKept = false) {
  ControlStates states;
  states.extractSelected = states.play = states.runFile = selectedRows > 0;
  states.replace = selectedRows == 1;
  states.putBack = true;
  states.undo = undoKept;
  return states;
}

// The output of a voice entry: "R" in place of the first stored byte.
std::string voice(const std::string& stored);

// Payloads that differ from one another and never start with "R", so that
// both a swapped entry and a missing voice lead byte show.
std::vector<std::string> smallPayloads(int count);

// An archive of the given entries in slots 0, 1, 2, ... with no empty slot.
std::string archiveOf(const std::vector<std::string>& payloads);

// An archive of count one-byte entries whose headers lie far apart by turns,
// so that listing each one reads the file anew: a load that lasts long
// enough to be interrupted on any machine. An entry no slot points at
// follows the second header, listed only when the whole table is.
std::string slowListing(std::uint32_t count);

// The rows slowListing(count) lists first.
std::vector<RowNumbers> slowListingRows(std::uint32_t count, std::size_t first);

// A WAV of its own for each index.
std::string wav(int index);

// Gives the variable the system's temporary folder is read from a value
// until the object goes.
class TemporaryFolderOverride {
 public:
  explicit TemporaryFolderOverride(const std::string& folder);
  ~TemporaryFolderOverride();
  TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
  TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

 private:
  void set(const std::optional<std::string>& value);

  std::optional<std::string> old_;
};

// A session on a scripted view, writing into an output folder of its own.
struct SessionRig {
  SessionRig();

  TempDir archives;  // where the tests' archives are
  TempDir out;       // the output folder
  ScriptedView view;
  WindowSession session{view, view};

  // Writes the archive and loads it through "Select file"; any box fails the test.
  std::string open(const std::string& name, const std::string& bytes);
  // The path an entry of the archive named name gets in the output folder.
  std::string outputPath(const std::string& archiveName, int number,
                         const std::string& suffix) const;
  FileMap outFiles() const { return readFolder(out.path()); }

  // What the window showed when Cancel was pressed; nothing when it never was.
  struct CancelPress {
    bool cancelShown = false;
    ControlStates controls;
  };
  // Presses Cancel once, from the window's input handling, as soon as
  // ready() holds, and notes in pressed what the window showed then.
  void cancelOnceWhen(std::function<bool()> ready, std::optional<CancelPress>& pressed);
};

}  // namespace zandrop::test
