/*
 * Builds the texts that the window shows: captions, statuses, error messages, and the whole
 * content of the Put back folder box. No state is kept here, so the calls need no order. Paths of
 * archives are cut to their file names before they enter a sentence, while folders are shown as
 * given. putBackBox does the most: it sorts a plan's items into lines through the helpers of the
 * unnamed namespace, then words its summary from the lists it filled.
 */
#include "session/window_texts.h"

#include "archive/wav_format.h"
#include "base/grouped_number.h"
#include "platform/path.h"
#include "write/put_back.h"
#include "write/undo.h"

namespace zandrop {

std::string windowCaption(std::string_view archivePath) {
  // ZANDROP_VERSION is joined to the literal before it at compile time, so the macro must expand
  // to a string literal, not a number.
  std::string caption = "Zandrop " ZANDROP_VERSION;
  if (!archivePath.empty()) caption += " - " + platform::archiveFileName(archivePath);
  return caption;
}

std::string applicationTitle(std::string_view programPath) {
  std::string name = platform::archiveFileName(programPath);
  // "ZANDROP.EXE" is cut at 7 to "ZANDROP" and ends as "Zandrop". A name that starts with "."
  // becomes empty, and then neither loop below runs.
  name = name.substr(0, name.find('.'));  // the whole name when it has no "."
  // The first character stays as it is, however many bytes it takes; only
  // ASCII capitals fold, other letters stay as they are.
  std::size_t first = 1;
  while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) ++first;
  // Folding byte by byte cannot damage a longer UTF-8 character: all its bytes are 0x80 or above,
  // outside 'A' to 'Z'.
  for (std::size_t i = first; i < name.size(); ++i)
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}

std::string errorBoxText(std::string_view message) {
  // A message that ends with the system's reason in brackets ends its
  // sentence there too. Bytes compare unsigned: a letter beyond ASCII sorts
  // after "." as it does in any character set.
  std::string text(message);
  // back() needs at least one character; an empty message stays empty.
  if (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    // "e" (0x65) lies above "." (0x2E) and gets a stop, while "." and "!" (0x21) get none. ")"
    // (0x29) lies below "." and so needs its own test.
    if (last > '.' || last == ')') text += '.';
  }
  return text;
}

std::string unwrittenRowsMessage(int visited, int failed, std::string_view firstFailure) {
  // The wording follows visited, not failed: one failure among three gives "1 of the 3 selected
  // entries could not be written."
  const std::string count = visited == 1
                                ? std::string("The selected entry could not be written.")
                                : std::to_string(failed) + " of the " + std::to_string(visited) +
                                      " selected entries could not be written.";
  return count + ' ' + std::string(firstFailure);
}

std::string progressText(std::size_t done, std::size_t total) {
  // The digits are not grouped, unlike those of rewriteProgressText: 1200 stays "1200".
  // runEndStatus takes its counts from here too.
  return std::to_string(done) + " of " + std::to_string(total);
}

std::string runEndStatus(RunEnd end, std::size_t written, std::size_t total) {
  // Without a default, a compiler's switch warning can point at an enumerator that has no case.
  // The return after the switch serves only values outside the enumerators.
  switch (end) {
    case RunEnd::Finished:
      return "Done...";
    case RunEnd::Failed:
      return "Failed: " + progressText(written, total) + " files written";
    case RunEnd::Cancelled:
      return "Cancelled: " + progressText(written, total) + " files written";
  }
  return {};
}

std::string waitingOnProgramStatus(std::string_view fileName) {
  return "Waiting on " + std::string(fileName) + ": Stop current goes on to the next";
}

std::string notASoundMessage(std::string_view rowId) {
  return "ID " + std::string(rowId) + " is not a sound file: it was not played";
}

std::string notPlayedMessage(std::string_view rowId, std::string_view reason) {
  return "ID " + std::string(rowId) + " cannot be played: " + std::string(reason);
}

std::string notOpenedStatus(std::span<const std::string> ignored) {
  std::string names;
  // The separator depends on what is gathered so far, so the first name gets none: "a.vox, b.vox".
  for (const std::string& path : ignored)
    names += (names.empty() ? "" : ", ") + platform::archiveFileName(path);
  return "One archive at a time: " + names + (ignored.size() == 1 ? " was" : " were") +
         " not opened";
}

std::string noManifestWrittenMessage(std::string_view reason) {
  return "The files were written, but no manifest beside them, so Put back folder cannot use "
         "them: " +
         std::string(reason);
}

std::string replaceTitle(std::string_view rowId) {
  return "Replace ID " + std::string(rowId) + " with file";
}

std::string otherFormatQuestion(std::string_view mismatch) {
  // The mismatch has to come without a final stop, as one is added here.
  return std::string(mismatch) + ". Put it back anyway?";
}

std::string replacedStatus(std::string_view rowId, std::int64_t oldSize, std::int64_t newSize) {
  // itemLine uses sizeChangeText as well, so this status and the box word a size change alike.
  return "Replaced ID " + std::string(rowId) + " (" + sizeChangeText(oldSize, newSize) + ")";
}

std::string alreadyReplacedStatus(std::string_view rowId) {
  return "ID " + std::string(rowId) + " holds that file already: nothing changed";
}

std::string noManifestMessage(std::string_view folder, std::string_view manifestName) {
  return std::string(folder) + " holds no " + std::string(manifestName) +
         ", which tells what each file is: put back a folder that Extract all wrote, as it "
         "writes that file beside the entries";
}

std::string nothingToPutBackMessage(std::string_view folder, std::string_view archivePath) {
  return "Nothing to put back: every file in " + std::string(folder) +
         " is as it was extracted, or " + platform::archiveFileName(archivePath) +
         " holds it already";
}

namespace {

// "1 file goes", "3 files go": count files and the verb that agrees.
std::string filesCount(std::size_t count, std::string_view one, std::string_view many) {
  // Only a count of 1 takes the singular noun and verb; 0 gives "0 files go".
  return std::to_string(count) + (count == 1 ? " file " : " files ") +
         std::string(count == 1 ? one : many);
}

// "ID 12  voices.vox_12.wav  +1,204 bytes", a line of the box.
std::string itemLine(const PutBackItem& item) {
  return "ID " + item.rowId + "  " + item.file + "  " + sizeChangeText(item.oldSize, item.newSize);
}

// Why a file goes back only when ticked.
std::string confirmationReasons(const PutBackItem& item) {
  std::string reasons;
  // Both reasons can apply to one item; "; " then parts them: "the same bytes as ID 4, 7; ...".
  if (!item.sameAsRows.empty()) {
    reasons = "the same bytes as ID";
    for (std::size_t i = 0; i < item.sameAsRows.size(); ++i)
      reasons += (i == 0 ? " " : ", ") + item.sameAsRows[i];
  }
  if (item.formatMismatch) {
    if (!reasons.empty()) reasons += "; ";
    reasons += describeWavFormat(item.formatMismatch->fileFormat) + ", where the entry is " +
               describeWavFormat(item.formatMismatch->entryFormat) +
               ": the game would play it wrong";
  }
  return reasons;
}

}  // namespace

PutBackBox putBackBox(const PutBackPlan& plan, bool undoOffered) {
  PutBackBox box;
  box.title = "Put back folder";
  box.acceptCaption = "Put back";
  box.cancelCaption = "Cancel";
  const std::string archiveName = platform::archiveFileName(plan.archivePath);
  // A plan refused as a whole ends here: its items are not read, the refusal is the only line, and
  // the box gets no note about Undo.
  if (plan.layoutRefusal) {
    box.summary = "The folder's manifest does not fit " + archiveName +
                  " as it is now: nothing can be put back.";
    box.refused.push_back(*plan.layoutRefusal);
    box.canAccept = false;
    return box;
  }
  // An item lands in one list at most. Confirmation is tested first, so that an item which needs a
  // tick is not listed as going back without one. The lines keep the plan's order, and
  // showPutBackBox answers by position in confirmable, so sorting that list would give ticks to
  // the wrong items.
  for (const PutBackItem& item : plan.items) {
    if (item.needsConfirmation())
      box.confirmable.push_back(itemLine(item) + "  (" + confirmationReasons(item) + ")");
    else if (item.verdict == PutBackVerdict::PutBack)
      box.goingBack.push_back(itemLine(item));
    else if (item.verdict == PutBackVerdict::Conflict || item.verdict == PutBackVerdict::Refused)
      box.refused.push_back("ID " + item.rowId + "  " + item.file + ": " + item.reason);
  }
  // With 3 lines going back and a fileCount of 21: "3 of the 21 files in the folder go back into
  // NAME." The verb follows the 3, the noun the 21, and the place reads the same for both numbers.
  box.summary = std::to_string(box.goingBack.size()) + " of the " +
                filesCount(plan.fileCount, "in the folder", "in the folder") + " " +
                (box.goingBack.size() == 1 ? "goes" : "go") + " back into " + archiveName + ".";
  if (!box.confirmable.empty())
    box.summary += " " + filesCount(box.confirmable.size(), "goes back only when ticked.",
                                    "go back only when ticked.");
  if (!box.refused.empty())
    box.summary += " " + filesCount(box.refused.size(), "is refused.", "are refused.");
  if (!undoOffered)
    box.note =
        "Undo will not be offered: the archive's folder takes no hard links, and the "
        "archive is larger than the " +
        groupedNumber(kUndoCopyLimit >> 20) + " MiB that are copied for Undo.";
  // Lines that wait for a tick are enough to accept the box; refused lines alone are not.
  box.canAccept = !box.goingBack.empty() || !box.confirmable.empty();
  return box;
}

std::string putBackStatus(std::size_t putBack, std::size_t files) {
  // The noun follows files, not putBack: "0 of 1 entry", "1 of 3 entries".
  return "Put back " + std::to_string(putBack) + " of " + std::to_string(files) +
         (files == 1 ? " entry" : " entries");
}

std::string rewriteProgressText(std::size_t writtenKiB, std::size_t totalKiB) {
  // Whole MiB once there are a few of them, so that the text stays short.
  constexpr std::size_t kKiBPerMiB = 1024;
  // The total alone picks the unit, so it stays the same while writtenKiB grows. A total of 10,239
  // KiB is shown in KiB, one of 10,240 as "10 MiB".
  const bool inMiB = totalKiB >= 10 * kKiBPerMiB;
  const std::size_t unit = inMiB ? kKiBPerMiB : 1;
  // The division drops the remainder: 2,047 of 20,480 KiB reads "1 of 20 MiB".
  return groupedNumber(static_cast<std::int64_t>(writtenKiB / unit)) + " of " +
         groupedNumber(static_cast<std::int64_t>(totalKiB / unit)) + (inMiB ? " MiB" : " KiB");
}

std::string undoneStatus(std::string_view archivePath) {
  return "Undone: " + platform::archiveFileName(archivePath) +
         " is as it was before the last change";
}

std::string outputFolderNotOpenedMessage(std::string_view folder) {
  return "The output folder " + std::string(folder) +
         " cannot be shown: the desktop has no file manager that opens it";
}

std::string_view controlCaption(Control control) {
  switch (control) {
    case Control::EntryCountCaption:
      return "entries:";
    case Control::StatusCaption:
      return "status:";
    case Control::ExtensionCaption:
      return "Use\nExtension:";
    case Control::ExtractSelectedButton:
      return "Extract selected";
    case Control::SelectFileButton:
      return "Select file";
    case Control::ExtractAllButton:
      return "Extract all";
    case Control::OutputFolderButton:
      return "Select output path";
    case Control::RipperModeBox:
      return "as file ripper";
    case Control::CancelButton:
      return "Cancel";
    case Control::RunFileButton:
      return "Run 1 file";
    case Control::UnpackBox:
      return "Unpack";
    default:  // the lines, the boxes and the list show state; the media buttons a picture
      // The data() of this empty view is null, so a caller has to go by its size or copy it into a
      // string first.
      return {};
  }
}

std::string_view controlToolTip(Control control) {
  // The play and stop buttons get no caption from controlCaption, so the tip is their only wording
  // here.
  switch (control) {
    case Control::PlayButton:
      return "Play selected";
    case Control::StopCurrentButton:
      return "Stop current";
    case Control::StopAllButton:
      return "Stop all";
    case Control::RipperModeBox:
      return "Check this to rip the files.\nUse this with files other that LBA2 VOX files";
    case Control::UnpackBox:
      return "Write packed entries (types 1 and 2) as their original bytes";
    default:
      return {};
  }
}

}  // namespace zandrop
