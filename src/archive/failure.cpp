#include "archive/failure.h"

namespace zandrop {

TFailure CannotOpenFile(const std::string& path) {
  return {FailureKind::OpenFailed, "Cannot open file " + path};
}

TFailure CannotCreateFile(const std::string& path) {
  return {FailureKind::CreateFailed, "Cannot create file " + path};
}

TFailure StreamReadError() { return {FailureKind::ReadFailed, "Stream read error"}; }

TFailure StreamWriteError() { return {FailureKind::WriteFailed, "Stream write error"}; }

TFailure OutOfMemoryWhileExpanding() {
  return {FailureKind::OutOfMemory, "Out of memory while expanding memory stream"};
}

TFailure EmptyVoiceEntry() {
  return {FailureKind::EmptyEntry,
          "The entry is empty: a voice entry needs at least one stored byte"};
}

TFailure SuffixLeavesFolder(const std::string& suffix) {
  return {FailureKind::BadSuffix,
          "The file extension \"" + suffix + "\" contains \"/\" and would write outside the output folder"};
}

TFailure NotAValidInteger(const std::string& text) {
  return {FailureKind::InvalidInteger, "'" + text + "' is not a valid integer value"};
}

}  // namespace zandrop
