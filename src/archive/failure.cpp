#include "archive/failure.h"

namespace zandrop {

Failure cannotOpenFile(const std::string& path) {
  return {FailureKind::OpenFailed, "Cannot open file " + path};
}

Failure cannotCreateFile(const std::string& path) {
  return {FailureKind::CreateFailed, "Cannot create file " + path};
}

Failure streamReadError() { return {FailureKind::ReadFailed, "Stream read error"}; }

Failure streamWriteError() { return {FailureKind::WriteFailed, "Stream write error"}; }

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
