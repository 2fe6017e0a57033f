#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "base/failure.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "platform/temporary_name.h"

namespace zandrop {

namespace {

// Temporary names are short and fixed in shape, so a final name close to the
// file-name length limit still has a temporary name that fits.
std::string nextTempName() {
  static std::atomic<unsigned long> counter{0};
  return platform::temporaryFileName(counter++);
}

// A file in the way that the user could not overwrite in place is kept:
// replacing it by rename would bypass its protection. When it is kept, errno
// says why.
bool mayReplace(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (S_ISLNK(info.st_mode)) return true;  // the link itself is replaced
  return ::access(path.c_str(), W_OK) == 0;
}

// Links a file opened with O_TMPFILE under path. AT_EMPTY_PATH needs a
// capability most users lack; the /proc name of the descriptor does not.
bool linkAnonymous(int fd, const std::string& path) {
  static std::atomic<bool> emptyPathAllowed{true};
  if (emptyPathAllowed && ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (emptyPathAllowed && errno != ENOENT && errno != EPERM) return false;
  emptyPathAllowed = false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool canLinkAnonymous() {
  static const bool procAvailable = ::access("/proc/self/fd", F_OK) == 0;
  return procAvailable;
}

}  // namespace

namespace platform {

bool namelessFilesWorkIn(const std::string& folder) {
  if (!canLinkAnonymous()) return false;
  const int fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace platform

OutputFile::OutputFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
  const std::string folder = platform::folderOfPath(finalPath_);
  // A file without a name is invisible until it is complete, and the kernel
  // removes it by itself if the program dies while writing it.
  if (canLinkAnonymous()) {
    file_ = platform::File(
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file_.isOpen()) {
      anonymous_ = true;
      return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      throw cannotCreateFile(finalPath_, errno);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath_ = folder + nextTempName();
    file_ = platform::File(
        ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (file_.isOpen()) return;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  tempPath_.clear();
  throw cannotCreateFile(finalPath_, error);
}

OutputFile::~OutputFile() {
  file_.close();
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void OutputFile::keepAccessOf(const platform::File& original) {
  struct stat info {};
  if (::fstat(original.native(), &info) != 0) throw cannotCreateFile(finalPath_, errno);
  if (::fchown(file_.native(), info.st_uid, info.st_gid) != 0) {
    // Not the owner's to give away: the file stays the user's, as any new one.
  }
  if (::fchmod(file_.native(), info.st_mode & 07777) != 0)
    throw cannotCreateFile(finalPath_, errno);
}

void OutputFile::commit() {
  // Most names are new: taking a free name needs no look at it first. An
  // existing file is replaced by rename, so it is never seen half written.
  if (anonymous_) {
    if (linkAnonymous(file_.native(), finalPath_)) {
      file_.close();  // the bytes are already in the file; a local close cannot lose them
      return;
    }
    if (errno != EEXIST) throw cannotCreateFile(finalPath_, errno);
    if (!mayReplace(finalPath_)) throw cannotCreateFile(finalPath_, errno);
    const std::string folder = platform::folderOfPath(finalPath_);
    for (int attempt = 0; tempPath_.empty(); ++attempt) {
      const std::string candidate = folder + nextTempName();
      if (linkAnonymous(file_.native(), candidate)) {
        tempPath_ = candidate;
      } else if (errno != EEXIST || attempt == 100) {
        throw cannotCreateFile(finalPath_, errno);
      }
    }
    closeFile();
  } else {
    closeFile();
    if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, finalPath_.c_str(), RENAME_NOREPLACE) ==
        0) {
      tempPath_.clear();
      return;
    }
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
      throw cannotCreateFile(finalPath_, errno);
    if (!mayReplace(finalPath_)) throw cannotCreateFile(finalPath_, errno);
  }
  if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0)
    throw cannotCreateFile(finalPath_, errno);
  tempPath_.clear();
}

}  // namespace zandrop
