#pragma once

// What the window does, without a toolkit: its state, the steps of every
// command, their status texts and messages. A window (the view) draws the
// state and forwards each control here; see window_view.h and
// desktop_services.h for what it provides in turn.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/entry_list.h"
#include "extract/extract_entry.h"
#include "platform/file.h"
#include "session/desktop_services.h"
#include "session/window_controls.h"
#include "session/window_texts.h"
#include "session/window_view.h"

namespace zandrop {

class Archive;
class Failure;
struct ReplaceResult;

class WindowSession {
 public:
  WindowSession(WindowView& view, DesktopServices& desktop);
  // The archive kept for Undo goes with the window.
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Sets the start folders once the window is shown: the remembered ones, or
  // the program's folder (the home folder when the program's cannot be
  // written to); and Unpack as it was last set.
  void start();

  // Runs a command as a control starts it: not while another runs (commands
  // do not nest), with the controls of the others off meanwhile, a failure
  // shown in the error box, and a close asked for meanwhile done at its end.
  void run(Command command);
  // What a window forwards: a button pressed (its command or request), a
  // check box toggled, a text box typed into.
  void press(Control control);
  void toggle(Control control, bool checked);
  void edit(Control control, const std::string& text);
  // Archives named from outside the window (the command line, a drop): the
  // first is loaded as a command, and the status line names the others,
  // which are not opened. Refused while a command runs, as acceptsDrop() says.
  void openFromOutside(const std::vector<std::string>& paths);
  bool acceptsDrop() const noexcept { return !busy(); }

  // The commands themselves. Called directly, they run without the busy
  // state and let their failures through.
  void selectArchive();
  void loadArchive(const std::string& path);
  void chooseOutputFolder();
  void extractAll();
  void extractSelected();
  void playSelected();
  void runSelected();
  void replaceSelected();
  // "Put back folder…": the edited files of a folder that Extract all wrote
  // (with its manifest, ARCHIVE.json) put back in one rewrite, after a box
  // that shows what goes back and what is refused.
  void putBackFolder();
  // Gives the archive back as it was before the last Replace or Put back.
  void undoRewrite();
  void openOutputFolder();
  void activateSelected();

  // Requests that act at once, also while a command runs.
  void requestCancel();
  void stopCurrent();
  void stopAll();
  // The user closes the window: true when it may close now. During a
  // command, the command is asked to stop at its next check, as Cancel, Stop
  // all and Stop current ask it, and the window is closed once it has ended.
  bool requestClose();

  // What the user changes in the window; a command reads the mode, Unpack
  // and the extension once, when it starts.
  void setRipperMode(bool ripperMode);
  // Set: entries of type 1 and 2 are extracted, played and run as their
  // original bytes, and a file put back into one is packed again in its
  // type. Remembered for the next run when it changes.
  void setUnpack(bool unpack);
  void setExtension(const std::string& extension);
  void selectionChanged();
  void setOutputFolder(const std::string& folder);

  bool busy() const noexcept { return commandDepth_ > 0; }
  const std::string& archivePath() const noexcept { return archivePath_; }
  const std::string& outputFolder() const noexcept { return outputFolder_; }
  bool ripperMode() const noexcept { return ripperMode_; }
  bool unpack() const noexcept { return unpack_; }
  const std::string& extension() const noexcept { return extension_; }
  const std::vector<ListedEntry>& rows() const noexcept { return rows_; }
  // Where the archive chooser opens next, and the file it offers.
  const std::string& archiveChooserFolder() const noexcept { return chooserFolder_; }
  const std::string& archiveChooserFile() const noexcept { return chooserFile_; }

  // Every control's enabled state, from the state as it stands.
  ControlStates controlStates() const;

 private:
  // What became of the selected rows of a run.
  struct RowOutcome {
    int visited = 0;           // selected rows whose step was taken
    int failed = 0;            // of those, rows whose step failed
    std::string firstFailure;  // the message of the first failure
  };
  using RowStep = std::function<void(std::uint32_t row, const ListedEntry& entry)>;

  // A file put back by "Replace with file…", with the choices as they stood
  // when the command started.
  struct Replacement {
    std::uint32_t row = 0;
    std::string file;
    bool ripperMode = false;
    // Unpack as the command started: the file of a row of type 1 or 2 is
    // packed again in the row's type, as extraction unpacked it.
    bool compress = false;
  };

  // The choices a command reads once, when it starts.
  struct Options {
    bool ripperMode = false;
    bool unpack = false;
    std::string extension;
  };

  void runCommand(const std::function<void()>& command);
  void updateControls();
  void request(Request request);
  // Cancel, or the progress bar of a run that writes total files, shown for
  // as long as the object lives, whichever way the command ends.
  class CancelShown;
  class ProgressShown;
  void showError(const std::string& message);

  // Progress is painted, and input handled, no more often than a person
  // notices: doing it for each of 65,535 slots would cost more than the work.
  bool paintDue() const;
  void paintNow();
  void keepResponsive();
  // Handles input until done() holds, looking again every pollMs
  // milliseconds and whenever a stop request ends the wait.
  void waitUntil(const std::function<bool()>& done, int pollMs);

  Archive openShownArchive() const;
  // Lists the archive's rows; returns the warning for a damaged file, for
  // the caller to show once the rows are on screen.
  [[nodiscard]] std::optional<std::string> loadEntryList(Archive& archive);
  // Whether the opened archive is still the file whose rows the list shows.
  // When it is not, the rows must not be used: the list is read again, and
  // one box says so.
  bool listStillMatches(Archive& archive);
  // Reads the mode, Unpack and the extension for the command that starts.
  void takeOptions();
  // Where and how an entry goes by the mode, Unpack and the extension as the
  // command started.
  ExtractionTarget currentTarget(const std::string& folder) const;
  // Rewrites the archive with the file in place of its row; a take in
  // another format goes back only when anyFormat.
  ReplaceResult putBack(const Replacement& replacement, bool anyFormat);
  // Lists the archive again after it was rewritten, with the box of a damaged file.
  void readListAgain();
  // After a rewrite that kept the old archive for Undo (or, kept false, one
  // that could not), and when Undo can no longer give it back: the kept
  // file is removed then.
  void rewriteKept(bool kept);
  void forgetUndo();

  // Visits the selected rows in row order with the row count taken once.
  // Each gets the status statusText + (row index + numberShown); a row whose
  // step fails is skipped and the others still follow. A close of the window
  // ends the visit before the next row.
  RowOutcome forEachSelectedRow(const std::string& statusText, int numberShown,
                                const std::function<bool()>& stopRequested, const RowStep& step);
  // The steps of Extract selected, which Run 1 file shares: each selected
  // row written into the output folder, then its path handed to afterWrite.
  // Returns how the run ended.
  RunEnd writeSelectedRows(const std::function<void(const std::string& path)>& afterWrite);

  WindowView& view_;
  DesktopServices& desktop_;

  std::string archivePath_;
  std::vector<ListedEntry> rows_;
  platform::FileIdentity listedIdentity_;  // the file the rows were read from
  std::string outputFolder_;
  bool ripperMode_ = false;
  bool unpack_ = false;
  std::string extension_;
  std::string replacementFolder_;  // where the last replacement came from
  // The archive as it was before the last rewrite is kept for Undo.
  bool undoKept_ = false;
  std::string chooserFolder_;
  std::string chooserFile_;
  Options options_;  // as the running command started

  // Where the keyboard's focus was as the command started, and as Cancel
  // was pressed.
  std::optional<Control> focusAtStart_;
  std::optional<Control> focusAtCancel_;
  bool shownBusy_ = false;  // whether the controls were last shown for a running command
  bool cancelShown_ = false;
  bool progressShown_ = false;
  // The progress of a rewrite counts KiB of the new archive, not files.
  bool progressInKibibytes_ = false;
  RunProgress progress_;

  bool cancelRequested_ = false;
  bool stopCurrentRequested_ = false;
  bool stopAllRequested_ = false;
  bool closeRequested_ = false;
  int commandDepth_ = 0;

  using Clock = std::chrono::steady_clock;
  Clock::time_point lastPaint_{};
  Clock::time_point lastInput_{};
};

}  // namespace zandrop
