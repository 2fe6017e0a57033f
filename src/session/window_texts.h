#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "session/put_back_box.h"
#include "session/window_layout.h"

namespace zandrop {

struct PutBackPlan;

// The window's caption: the program's name and version, then " - NAME"
// once an archive is listed, NAME being its file name.
std::string windowCaption(std::string_view archivePath);

// What the program says of itself in its --help, and of its argument.
inline constexpr std::string_view kProgramSummary =
    "Lists, extracts and plays the entries of game archives.";
inline constexpr std::string_view kArchiveArgumentHelp = "The archive to open at start.";

// The program's title, from the running program's path: its file name cut
// at the first ".", every character after the first in lower case.
std::string applicationTitle(std::string_view programPath);

// A message as the error box shows it: with "." appended when its last
// character sorts after ".", or is the ")" that closes a reason.
std::string errorBoxText(std::string_view message);

// "2 of the 3 selected entries could not be written." (or "The selected
// entry could not be written." when one was tried), then the first failure's
// message.
std::string unwrittenRowsMessage(int visited, int failed, std::string_view firstFailure);

// The progress bar's text: "12 of 300".
std::string progressText(std::size_t done, std::size_t total);

// How a run of files ended, for the status line: "Done..." when every file
// was written, else how many were, and whether the run failed or was
// cancelled: "Cancelled: 12 of 300 files written".
enum class RunEnd { Finished, Failed, Cancelled };
std::string runEndStatus(RunEnd end, std::size_t written, std::size_t total);

// Run 1 file waiting on the program that opened a file.
std::string waitingOnProgramStatus(std::string_view fileName);

// A played row whose entry is no sound: "ID 12 is not a sound file".
std::string notASoundMessage(std::string_view rowId);
// A played row whose sound file cannot be written: "ID 12 cannot be played: "
// and why.
std::string notPlayedMessage(std::string_view rowId, std::string_view reason);

// The archives named beside the one opened (dropped or given at start),
// which the window does not open: it holds one archive at a time.
std::string notOpenedStatus(std::span<const std::string> ignored);

// Extract all wrote its files but no manifest beside them, for the reason given.
std::string noManifestWrittenMessage(std::string_view reason);

// "Replace with file…": the chooser's and the question's title, which name
// the row: "Replace ID 12 with file".
std::string replaceTitle(std::string_view rowId);
// A take in another format than its entry's: the mismatch as the core says
// it, and whether it should go back all the same.
std::string otherFormatQuestion(std::string_view mismatch);
// After Replace: "Replaced ID 12 (+1,204 bytes)" (the stored sizes before
// and after), or, when the file held the row's bytes already, that nothing
// changed.
std::string replacedStatus(std::string_view rowId, std::int64_t oldSize, std::int64_t newSize);
std::string alreadyReplacedStatus(std::string_view rowId);

// "Put back folder…": the statuses while it compares and writes, the box
// that shows its plan (undoOffered false: the note says why Undo will not
// be), and how it ended: "Put back 3 of 21 entries".
inline constexpr std::string_view kComparingFolderStatus =
    "Comparing the folder with the archive...";
inline constexpr std::string_view kPuttingBackStatus = "Putting back files...";
inline constexpr std::string_view kPutBackCancelledStatus = "Cancelled: nothing was put back";
std::string noManifestMessage(std::string_view folder, std::string_view manifestName);
std::string nothingToPutBackMessage(std::string_view folder, std::string_view archivePath);
PutBackBox putBackBox(const PutBackPlan& plan, bool undoOffered);
std::string putBackStatus(std::size_t putBack, std::size_t files);
// The progress bar's text while an archive is rewritten, from the KiB
// written of the KiB it will have: "412 of 1,024 MiB", "80 of 700 KiB".
std::string rewriteProgressText(std::size_t writtenKiB, std::size_t totalKiB);

// "Undo": the archive is back as it was before the last rewrite.
std::string undoneStatus(std::string_view archivePath);

// "Open output folder": the desktop had no file manager to show it in.
std::string outputFolderNotOpenedMessage(std::string_view folder);

// A control's caption and tool tip, the same in both windows; empty where
// it has none. Lines are separated by "\n".
std::string_view controlCaption(Control control);
std::string_view controlToolTip(Control control);

}  // namespace zandrop
