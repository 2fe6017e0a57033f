#include "write/undo.h"

#include <atomic>
#include <cerrno>

#include "base/failure.h"
#include "extract/copy_range.h"
#include "platform/file_names.h"
#include "platform/path.h"
#include "platform/user_folders.h"

namespace zandrop {

namespace {

constexpr std::string_view kUndoSuffix = ".zandrop-undo";

std::atomic<bool> copyOnly{false};

// The file the archive path leads to: a symbolic link stays a link, and what
// it points to is what is kept and given back.
std::string archiveFileOf(const std::string& archivePath) {
  const std::string file = platform::followLinks(archivePath);
  return file.empty() ? archivePath : file;
}

bool sameFile(const platform::FileIdentity& a, const platform::FileIdentity& b) {
  return a.device == b.device && a.number == b.number;
}

// A further name for the open archive's file, or empty. The name is checked
// to lead to the open file: another program may have put a file in place
// of the archive since it was opened.
std::string linkToOpenFile(const platform::File& archive, const std::string& archiveFile) {
  const platform::MadeName link =
      platform::linkUnderTemporaryName(archiveFile, platform::folderOfPath(archiveFile));
  if (link.path.empty()) return {};
  const platform::FileIdentity open = platform::identityOf(archive);
  if (open != platform::FileIdentity{} && sameFile(platform::identityAtPath(link.path), open))
    return link.path;
  platform::removeFile(link.path);
  return {};
}

// A complete copy of the open archive at undoPath, not yet named, or null
// when it cannot be made.
std::unique_ptr<OutputFile> copyOfOpenFile(const platform::File& archive, std::int64_t size,
                                           const std::string& undoPath) {
  try {
    auto copy = std::make_unique<OutputFile>(undoPath);
    copy->keepAccessOf(archive);
    copyRange(archive, 0, size, *copy);
    return copy;
  } catch (const Failure&) {
    return nullptr;  // a full disk or an unreadable archive: the rewrite goes on without Undo
  }
}

}  // namespace

std::string undoFilePath(const std::string& archivePath) {
  return archiveFileOf(archivePath) + std::string(kUndoSuffix);
}

bool canKeepForUndo(const std::string& archivePath, std::int64_t archiveSize) {
  if (archiveSize <= kUndoCopyLimit) return true;
  return !copyOnly && platform::hardLinksWorkIn(platform::folderOfPath(archiveFileOf(archivePath)));
}

UndoKeeping::UndoKeeping(const platform::File& archive, std::int64_t size,
                         const std::string& archivePath)
    : undoPath_(undoFilePath(archivePath)) {
  if (!copyOnly) linkPath_ = linkToOpenFile(archive, archiveFileOf(archivePath));
  if (linkPath_.empty() && size <= kUndoCopyLimit) copy_ = copyOfOpenFile(archive, size, undoPath_);
}

UndoKeeping::~UndoKeeping() {
  if (!linkPath_.empty()) platform::removeFile(linkPath_);
}

bool UndoKeeping::commit() noexcept {
  if (!linkPath_.empty() && platform::renameOver(linkPath_, undoPath_) == 0) {
    linkPath_.clear();
    return true;
  }
  if (copy_) {
    try {
      copy_->commit();
      copy_.reset();
      return true;
    } catch (...) {
      copy_.reset();
    }
  }
  platform::removeFile(undoPath_);
  return false;
}

void undoRewrite(const std::string& archivePath, const platform::FileIdentity& afterRewrite) {
  const std::string archiveFile = archiveFileOf(archivePath);
  const std::string kept = undoFilePath(archivePath);
  if (platform::identityAtPath(kept) == platform::FileIdentity{})
    throw Failure(FailureKind::UndoRefused,
                  "Nothing to undo in " + archivePath +
                      ": the archive as it was before the last change is no longer kept "
                      "beside it");
  // Held without sharing while it is compared, so that no other program that
  // asks for the same changes it between the look and the rename.
  platform::OpenedFile opened = platform::openForReading(archiveFile, platform::Sharing::Exclusive);
  if (!opened.file.isOpen()) throw cannotOpenFile(archivePath, opened.error);
  if (platform::identityOf(opened.file) != afterRewrite)
    throw Failure(FailureKind::UndoRefused,
                  archivePath +
                      " was changed by another program since the last change made here: "
                      "Undo would lose that change, so the archive stays as it is");
  if constexpr (!platform::kCanReplaceOpenFile) opened.file.close();
  if (const int error = platform::renameOver(kept, archiveFile))
    throw cannotCreateFile(archivePath, error);
}

void discardUndo(const std::string& archivePath) {
  platform::removeFile(undoFilePath(archivePath));
}

void keepForUndoByCopyOnly(bool only) { copyOnly = only; }

}  // namespace zandrop
