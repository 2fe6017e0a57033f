#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zandrop {

// What went wrong, for callers that react differently to different failures
// (a command line maps them to exit codes; the window only shows the text).
enum class FailureKind {
  OpenFailed,       // the archive could not be opened
  CreateFailed,     // an output file could not be created
  ReadFailed,       // the archive ended before an entry's bytes did
  WriteFailed,      // an output file did not take all bytes
  OutOfMemory,      // a stored size that no buffer can hold
  EmptyEntry,       // a voice entry without its first byte
  BadSuffix,        // a file extension that would leave the output folder
  InvalidInteger,   // a text that is not a signed 32-bit decimal number
  InputFailed,      // a file to be put into an archive could not be opened or read
  NotAWav,          // a voice replacement that is not a WAV file
  SlotLimit,        // an entry slot that leaves no room for the stop slot
  SizeLimit,        // an archive larger than its stop slot can describe
  RowOutOfRange,    // a row index the archive does not have
  UnreadableEntry,  // an entry whose bytes are not in the archive
  BadManifest,      // a manifest that does not describe an archive
  Interrupted,      // a write stopped at the user's request
  DamagedEntry,     // a packed entry whose stream does not give its original bytes
  FormatMismatch,   // a WAV file put back in another format than its entry's
  UndoRefused       // nothing kept for Undo, or an archive changed since by another program
};

// Every failure of the core is one of these; what() is the text the user sees.
class Failure : public std::runtime_error {
 public:
  Failure(FailureKind kind, const std::string& message, int error = 0)
      : std::runtime_error(message), kind_(kind), error_(error) {}

  FailureKind kind() const noexcept { return kind_; }
  // The errno value (or one of our own below) of the system call that
  // failed, for callers that explain some causes better; 0 when none did.
  int error() const noexcept { return error_; }

 private:
  FailureKind kind_;
  int error_;
};

// Error values of our own, beside the errno values: a file held by another
// open that does not share it, and a file name the system does not allow.
inline constexpr int kInUseByAnotherProgram = -1;
inline constexpr int kNameNotAllowed = -2;
// A system error code that no errno value stands for (a Windows code outside
// those the platform layer maps), carried as kSystemCodeBase + code, so that
// its reason is the system's text for that very code. Callers that compare
// errno values take it as any other error.
inline constexpr int kSystemCodeBase = 0x10000;
inline constexpr unsigned long kLargestCarriedSystemCode = 0xFFFF;

// The system's own words for an errno value, or for a code carried as
// kSystemCodeBase + code: "No such file or directory" on Linux; on Windows the
// system's message for the code, in the user's language, without its final
// full stop ("The system cannot find the file specified").
std::string systemErrorText(int error);

// error is the errno value of the system call that failed; its text follows
// the message as the reason, "Cannot create file /x/a.wav (Permission
// denied)". 0 adds no reason, for failures that no system call reported.
Failure cannotOpenFile(const std::string& path, int error = 0);
Failure cannotCreateFile(const std::string& path, int error = 0);
// A folder that takes no new files, where the new archive was to be written
// beside the old one: "Cannot create a file in /x (Permission denied): the
// new archive is written beside the old one."
Failure cannotCreateBesideArchive(const std::string& folder, int error);
// The same folder when it ran out of room while the new archive was written
// there: "Cannot write the new archive in /x (No space left on device): it is
// written beside the old one, which stays as it was."
Failure cannotWriteBesideArchive(const std::string& folder, int error);
Failure streamReadError();
// An entry whose bytes are not all in the archive, named by the number that
// names its file: "Stream read error (entry 5 needs bytes up to 570,620; the
// file ends at 500,000)".
Failure entryPastEndOfFile(std::int64_t entryNumber, std::int64_t neededEnd, std::int64_t fileEnd);
// An entry that lies outside the file, named by entry ("5", or "5 (slot 4)"
// where its slot is known): "Stream read error (entry 5 starts at offset -12,
// before the file)"; "Stream read error (entry 5 (slot 4) lies outside the
// file: it starts at offset 900; the file ends at 500)"; or, for a header
// cut off by the end of the file, "... lies outside the file: its header
// needs bytes up to 505; the file ends at 500)".
Failure entryBeforeStartOfFile(const std::string& entry, std::int64_t offset);
Failure entryHeaderPastEndOfFile(const std::string& entry, std::int64_t offset,
                                 std::int64_t headerEnd, std::int64_t fileEnd);
Failure streamWriteError(int error = 0);
Failure outOfMemoryWhileExpanding();
Failure emptyVoiceEntry();
// separator is the character of the suffix that would leave the folder.
Failure suffixLeavesFolder(const std::string& suffix, char separator);
Failure notAValidInteger(const std::string& text);
Failure cannotOpenInput(const std::string& path, int error = 0);
Failure notAWavFile(const std::string& path);
Failure slotLeavesNoStopSlot(std::int64_t slot);
Failure archiveTooLarge();
Failure interrupted();
// A packed entry that cannot be unpacked, named by the text that names its
// file, and why: "Cannot unpack entry 5: its packed bytes end after ...".
Failure cannotUnpackEntry(const std::string& entryName, const std::string& problem);
Failure badManifest(const std::string& manifestPath, const std::string& problem);

}  // namespace zandrop
