#include "extract/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "archive/failure.h"

namespace zandrop {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Temporary names are short and fixed in shape, so a final name close to the
// file-name length limit still has a temporary name that fits.
std::string NextTempName() {
  static std::atomic<unsigned long> counter{0};
  return ".zandrop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

// A file in the way that the user could not overwrite in place is kept:
// replacing it by rename would bypass its protection.
bool MayReplace(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) return false;
  if (S_ISLNK(info.st_mode)) return true;  // the link itself is replaced
  return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

bool IsOutputFull(int error) noexcept {
  return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

TOutputFile::TOutputFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
  if (!MayReplace(finalPath_)) throw CannotCreateFile(finalPath_);
  const std::string folder = FolderOf(finalPath_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath_ = folder + NextTempName();
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST) break;
  }
  tempPath_.clear();
  throw CannotCreateFile(finalPath_);
}

TOutputFile::~TOutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void TOutputFile::Write(std::span<const std::byte> first, std::span<const std::byte> second) {
  // One gathered write puts a lead byte and the bytes behind it out together.
  while (!first.empty() || !second.empty()) {
    iovec parts[2] = {{const_cast<std::byte*>(first.data()), first.size()},
                      {const_cast<std::byte*>(second.data()), second.size()}};
    const ssize_t put = ::writev(fd_, parts, 2);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw StreamWriteError();
    auto done = static_cast<std::size_t>(put);
    const std::size_t fromFirst = std::min(done, first.size());
    first = first.subspan(fromFirst);
    second = second.subspan(done - fromFirst);
  }
}

void TOutputFile::Commit() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw StreamWriteError();
  if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) throw CannotCreateFile(finalPath_);
  tempPath_.clear();
}

}  // namespace zandrop
