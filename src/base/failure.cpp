/*
 * Builds the Failure objects that report errors to the user, each pairing a FailureKind with
 * finished message text. They are returned, not thrown, so raising one is left to the caller.
 * Functions that take an error value use it twice: withReason turns it into words for the message,
 * and the number itself is stored unchanged for callers that compare it. The others leave the
 * stored error at 0. No state is kept, so calls may come in any order.
 */
#include "base/failure.h"

#include "base/grouped_number.h"

namespace zandrop {

namespace {

std::string withReason(std::string message, int error) {
  // The two values of our own are tested before systemErrorText is asked, because they are
  // negative and stand for no errno value. With -2, "Cannot open file a?b" becomes "Cannot open
  // file a?b (not a valid file name)".
  if (error == kInUseByAnotherProgram) return message + " (in use by another program)";
  if (error == kNameNotAllowed) return message + " (not a valid file name)";
  if (error != 0) message += " (" + systemErrorText(error) + ")";
  return message;
}

}  // namespace

Failure cannotOpenFile(const std::string& path, int error) {
  return {FailureKind::OpenFailed, withReason("Cannot open file " + path, error), error};
}

Failure cannotCreateFile(const std::string& path, int error) {
  return {FailureKind::CreateFailed, withReason("Cannot create file " + path, error), error};
}

Failure cannotCreateBesideArchive(const std::string& folder, int error) {
  // The reason is added before the explanation, so the parentheses follow the folder and the colon
  // comes after them.
  return {FailureKind::CreateFailed,
          withReason("Cannot create a file in " + folder, error) +
              ": the new archive is written beside the old one.",
          error};
}

Failure cannotWriteBesideArchive(const std::string& folder, int error) {
  return {FailureKind::WriteFailed,
          withReason("Cannot write the new archive in " + folder, error) +
              ": it is written beside the old one, which stays as it was.",
          error};
}

Failure streamReadError() { return {FailureKind::ReadFailed, "Stream read error"}; }

// The entry number stays ungrouped, while the byte positions get separators: 1234 stays "1234",
// but 570620 reads "570,620".
Failure entryPastEndOfFile(std::int64_t entryNumber, std::int64_t neededEnd, std::int64_t fileEnd) {
  return {FailureKind::ReadFailed, "Stream read error (entry " + std::to_string(entryNumber) +
                                       " needs bytes up to " + groupedNumber(neededEnd) +
                                       "; the file ends at " + groupedNumber(fileEnd) + ")"};
}

Failure entryBeforeStartOfFile(const std::string& entry, std::int64_t offset) {
  return {FailureKind::ReadFailed, "Stream read error (entry " + entry + " starts at offset " +
                                       groupedNumber(offset) + ", before the file)"};
}

Failure entryHeaderPastEndOfFile(const std::string& entry, std::int64_t offset,
                                 std::int64_t headerEnd, std::int64_t fileEnd) {
  // An offset equal to fileEnd already counts as outside, since the last byte is at fileEnd - 1.
  // With fileEnd 500, offset 500 gives "it starts at offset 500", while offset 498 with headerEnd
  // 505 blames the header.
  const std::string where = offset >= fileEnd
                                ? "it starts at offset " + groupedNumber(offset)
                                : "its header needs bytes up to " + groupedNumber(headerEnd);
  return {FailureKind::ReadFailed, "Stream read error (entry " + entry +
                                       " lies outside the file: " + where + "; the file ends at " +
                                       groupedNumber(fileEnd) + ")"};
}

Failure streamWriteError(int error) {
  return {FailureKind::WriteFailed, withReason("Stream write error", error), error};
}

Failure outOfMemoryWhileExpanding() {
  return {FailureKind::OutOfMemory, "Out of memory while expanding memory stream"};
}

Failure emptyVoiceEntry() {
  return {FailureKind::EmptyEntry,
          "The entry is empty: a voice entry needs at least one stored byte"};
}

Failure suffixLeavesFolder(const std::string& suffix, char separator) {
  return {FailureKind::BadSuffix, "The file extension \"" + suffix + "\" contains \"" +
                                      std::string(1, separator) +
                                      "\" and would write outside the output folder"};
}

Failure notAValidInteger(const std::string& text) {
  return {FailureKind::InvalidInteger, "'" + text + "' is not a valid integer value"};
}

// The text matches cannotOpenFile; only the kind tells callers that an input file failed rather
// than the archive.
Failure cannotOpenInput(const std::string& path, int error) {
  return {FailureKind::InputFailed, withReason("Cannot open file " + path, error), error};
}

Failure notAWavFile(const std::string& path) {
  return {FailureKind::NotAWav, path + " is not a WAV file"};
}

// Slots are 16-bit numbers, so 65535 is the last one, and an entry there would leave the stop slot
// nowhere to go.
Failure slotLeavesNoStopSlot(std::int64_t slot) {
  return {FailureKind::SlotLimit,
          "slot " + std::to_string(slot) +
              " leaves no room for the stop slot: entry slots end at 65534"};
}

// The limit is the largest signed 32-bit value: the stop slot stores the file's size, so that must
// fit as well as the entry offsets.
Failure archiveTooLarge() {
  return {FailureKind::SizeLimit,
          "the archive would be larger than 2147483647 bytes, more than its offsets can address"};
}

Failure interrupted() { return {FailureKind::Interrupted, "interrupted"}; }

// The problem is a clause without a subject of its own, such as the what() of a DamagedStream.
Failure cannotUnpackEntry(const std::string& entryName, const std::string& problem) {
  return {FailureKind::DamagedEntry, "Cannot unpack entry " + entryName + ": " + problem};
}

Failure badManifest(const std::string& manifestPath, const std::string& problem) {
  return {FailureKind::BadManifest, manifestPath + ": " + problem};
}

}  // namespace zandrop
