#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "archive/entry_list.h"

namespace zandrop {

// Which controls can be used: derived from the session's state by
// WindowSession::controlStates() after every change, and shown by the view.
// The mode box, Unpack, the extension box and the stop buttons are not
// among them: they are always usable, and a running command reads the
// choices afresh for each entry.
struct ControlStates {
  bool busy = false;  // a command runs
  bool selectFile = true;
  bool chooseOutputFolder = true;
  bool extractAll = true;
  bool extractSelected = true;
  bool play = true;
  bool runFile = true;
  bool replace = false;  // the entry list's "Replace with file…"

  bool operator==(const ControlStates&) const = default;
};

// What became of a sound handed to the player.
enum class SoundStart {
  Playing,     // it plays while the caller goes on
  Unplayable,  // the file is no sound the player can play: nothing plays
  NoDevice     // no output device can be opened: nothing can be played
};

// The folders the user chose, kept between runs by the view.
enum class RememberedFolder { Output, Archive };

// What a window provides to the session: the short list of things it can be
// asked to show, ask, or do. Paths and texts are in the file system's
// encoding (UTF-8 on every system we build for). The session calls these on
// the thread that runs the window; none of them starts a command.
class WindowView {
 public:
  virtual ~WindowView() = default;

  // What the window shows.
  virtual void showArchivePath(const std::string& path) = 0;
  virtual void showOutputFolder(const std::string& folder) = 0;
  virtual void showRipperMode(bool ripperMode) = 0;
  virtual void showUnpack(bool unpack) = 0;
  virtual void showStatus(const std::string& text) = 0;
  virtual void showEntryCount(std::size_t count) = 0;
  virtual void showCancel(bool shown) = 0;
  virtual void showControlStates(const ControlStates& states) = 0;
  // Empties the entry list, and clears its selection with it.
  virtual void resetRows() = 0;
  virtual void appendRows(std::span<const ListedEntry> rows) = 0;
  // Where the next archive chooser opens, and the file it offers.
  virtual void showArchiveChooserAt(const std::string& folder, const std::string& file) = 0;

  // The user's selection in the entry list, by row index.
  virtual bool rowSelected(std::size_t row) const = 0;
  virtual std::size_t selectedRowCount() const = 0;
  virtual void selectOnlyRow(std::size_t row) = 0;

  // Asking the user; each returns nothing when the user cancels.
  virtual std::optional<std::string> chooseArchive() = 0;
  virtual std::optional<std::string> chooseOutputFolder(const std::string& current) = 0;
  // The file that replaces an entry, asked for in startFolder; voice mode
  // offers WAV files first.
  virtual std::optional<std::string> chooseReplacement(bool ripperMode,
                                                       const std::string& startFolder) = 0;
  // The modal error box, with text as it stands.
  virtual void showError(const std::string& text) = 0;

  // Staying responsive while a command runs.
  virtual void paint() = 0;        // paints what is out of date, handles no input
  virtual void handleInput() = 0;  // handles the input that is waiting, then returns
  // Handles input for up to maxMs milliseconds, or until endWait() is called.
  virtual void waitForInput(int maxMs) = 0;
  virtual void endWait() = 0;
  // Closes the window; the session asks for it once a close that came
  // during a command can happen.
  virtual void closeWindow() = 0;

  // The desktop.
  // Opens the file with the program the desktop associates with its type;
  // false, and nothing opened, when there is none.
  virtual bool openWithAssociatedProgram(const std::string& path) = 0;
  // One sound at a time, played while the caller goes on.
  virtual SoundStart startSound(const std::string& path) = 0;
  virtual bool soundPlaying() = 0;
  virtual void stopSound() = 0;
  // The folder chosen last time; empty when none was.
  virtual std::string rememberedFolder(RememberedFolder which) = 0;
  virtual void rememberFolder(RememberedFolder which, const std::string& folder) = 0;
  // Whether Unpack was set when the user last changed it; false when never.
  virtual bool rememberedUnpack() = 0;
  virtual void rememberUnpack(bool unpack) = 0;
  // The folder of the running program, and the user's home folder.
  virtual std::string programFolder() = 0;
  virtual std::string homeFolder() = 0;
};

}  // namespace zandrop
