/*
 * Wraps a POSIX descriptor in a movable owner, with -1 as the empty state, and adds the checks and
 * lookups that go with open files. Failures come back as errno values and are not thrown.
 * readAt(), write() and writeAt() loop over short transfers and EINTR, while copyInKernel() may
 * stop short and leaves the rest to its caller. openForReading() gives its File away only after
 * the last check; until then the local one closes the descriptor on each early return.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "base/failure.h"
#include "platform/file.h"

namespace zandrop::platform {

File::File() noexcept : handle_(-1) {}

// A failed ::open() can be passed straight in, and errno is still its own afterwards.
File::File(NativeHandle handle) noexcept : handle_(handle < 0 ? -1 : handle) {}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  // Without this test a move onto itself would close the descriptor.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

File::~File() { close(); }

bool File::isOpen() const noexcept { return handle_ >= 0; }

int File::close() noexcept {
  if (handle_ < 0) return 0;
  // The handle is emptied before the result is known, so the destructor does not close the same
  // number again after a failure.
  return ::close(std::exchange(handle_, -1)) == 0 ? 0 : errno;
}

IoResult File::readAt(std::int64_t pos, std::span<std::byte> out) const {
  IoResult result;
  while (result.count < out.size()) {
    const ssize_t got = ::pread(handle_, out.data() + result.count, out.size() - result.count,
                                static_cast<off_t>(pos + static_cast<std::int64_t>(result.count)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result.error = errno;
    // Zero is the end of the file: 8 bytes asked at 6 of a 10-byte file give count 4 and error 0.
    // Bytes read before an error stay counted.
    if (got <= 0) break;
    result.count += static_cast<std::size_t>(got);
  }
  return result;
}

int File::write(std::span<const std::byte> first, std::span<const std::byte> second) {
  // One gathered write puts a lead byte and the bytes behind it out together.
  while (!first.empty() || !second.empty()) {
    iovec parts[2] = {{const_cast<std::byte*>(first.data()), first.size()},
                      {const_cast<std::byte*>(second.data()), second.size()}};
    const ssize_t put = ::writev(handle_, parts, 2);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // Bytes were left to write, so going on after zero could loop forever.
    if (put == 0) return EIO;
    const auto done = static_cast<std::size_t>(put);
    // With 1 and 100 bytes given and 41 put, first loses 1 and second 40, leaving 60 for the next
    // round.
    const std::size_t fromFirst = std::min(done, first.size());
    first = first.subspan(fromFirst);
    second = second.subspan(done - fromFirst);
  }
  return 0;
}

// pwrite() does not move the descriptor's position, so write() goes on where it was.
int File::writeAt(std::int64_t pos, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::pwrite(handle_, bytes.data(), bytes.size(), static_cast<off_t>(pos));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
    pos += put;
  }
  return 0;
}

int File::seek(std::int64_t pos) {
  return ::lseek(handle_, static_cast<off_t>(pos), SEEK_SET) < 0 ? errno : 0;
}

OpenedFile openForReading(const std::string& path, Sharing sharing) {
  OpenedFile opened;
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files pass.
  File file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.isOpen()) {
    opened.error = errno;
    return opened;
  }
  struct stat info {};
  if (::fstat(file.native(), &info) != 0) {
    opened.error = errno;
    return opened;
  }
  // The file stays closed here even with error 0, so callers must test the file too.
  if (!S_ISREG(info.st_mode)) {
    // A folder has a reason of its own; a device, FIFO or socket none.
    opened.error = S_ISDIR(info.st_mode) ? EISDIR : 0;
    return opened;
  }
  // The lock is advisory: it keeps out every open that takes it too.
  if (sharing == Sharing::Exclusive && ::flock(file.native(), LOCK_EX | LOCK_NB) != 0) {
    opened.error = errno == EWOULDBLOCK ? kInUseByAnotherProgram : errno;
    return opened;
  }
  opened.file = std::move(file);
  opened.size = static_cast<std::int64_t>(info.st_size);
  return opened;
}

IoResult copyInKernel(const File& from, std::int64_t pos, File& to, std::size_t count) {
  // Reading goes through this local offset and leaves the position of from alone; the null offset
  // makes the output land at the current position of to and advance it.
  loff_t inPos = pos;
  for (;;) {
    const ssize_t copied = ::copy_file_range(from.native(), &inPos, to.native(), nullptr, count, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied >= 0) return {static_cast<std::size_t>(copied), 0};
    // Only a full output is the output's fault; anything else (another file
    // system, an old kernel) is left to the caller's own copy.
    return {0, isOutputFull(errno) ? errno : ENOSYS};
  }
}

void startWriteOut(const File& file, std::int64_t pos, std::int64_t count) noexcept {
  ::sync_file_range(file.native(), pos, count, SYNC_FILE_RANGE_WRITE);
}

bool isOutputFull(int error) noexcept {
  return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

// Device and inode tell which file it is, size and time whether it changed; a failure gives an
// empty identity.
FileIdentity identityOf(const File& file) {
  struct stat info {};
  if (::fstat(file.native(), &info) != 0) return {};
  // Nanoseconds: a rewrite within the same second still shows.
  const std::int64_t modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size), modified};
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only a link in the last part of path leads to resolving; a missing file keeps its path, and a
// link that leads nowhere gives an empty string.
std::string followLinks(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  const std::unique_ptr<char, decltype(&::free)> target(::realpath(path.c_str(), nullptr), &::free);
  return target ? std::string(target.get()) : std::string();
}

}  // namespace zandrop::platform
