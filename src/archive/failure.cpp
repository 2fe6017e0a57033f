/*
 * Builds the Failure values that report archive errors, each pairing a kind with the message text
 * to show. The functions only construct and return; throwing is left to the caller, as openArchive
 * does with cannotOpenFile.
 */
#include "archive/failure.h"

#include <system_error>

namespace zandrop {

namespace {

// Here error is an errno value, and 0 means no known reason, which leaves the message bare. With
// ENOENT, "Cannot open file a" gains the system's text for that code in parentheses.
std::string withReason(std::string message, int error) {
  if (error != 0) message += " (" + std::generic_category().message(error) + ")";
  return message;
}

}  // namespace

Failure cannotOpenFile(const std::string& path, int error) {
  return {FailureKind::OpenFailed, withReason("Cannot open file " + path, error)};
}

Failure cannotCreateFile(const std::string& path, int error) {
  return {FailureKind::CreateFailed, withReason("Cannot create file " + path, error)};
}

Failure streamReadError() { return {FailureKind::ReadFailed, "Stream read error"}; }

Failure streamWriteError(int error) {
  return {FailureKind::WriteFailed, withReason("Stream write error", error)};
}

Failure outOfMemoryWhileExpanding() {
  return {FailureKind::OutOfMemory, "Out of memory while expanding memory stream"};
}

Failure emptyVoiceEntry() {
  return {FailureKind::EmptyEntry,
          "The entry is empty: a voice entry needs at least one stored byte"};
}

Failure suffixLeavesFolder(const std::string& suffix) {
  return {FailureKind::BadSuffix,
          "The file extension \"" + suffix +
              "\" contains \"/\" and would write outside the output folder"};
}

Failure notAValidInteger(const std::string& text) {
  return {FailureKind::InvalidInteger, "'" + text + "' is not a valid integer value"};
}

}  // namespace zandrop
