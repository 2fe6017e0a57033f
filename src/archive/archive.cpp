#include "archive/archive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "archive/failure.h"

namespace zandrop {

namespace {

std::int32_t decodeInt32(const std::byte* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint32_t>(bytes[i]);
  return static_cast<std::int32_t>(value);
}

std::uint16_t decodeUInt16(const std::byte* bytes) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[0]) |
                                    (std::to_integer<unsigned>(bytes[1]) << 8));
}

}  // namespace

Archive::Archive(std::string path, int fd, std::int64_t size)
    : path_(std::move(path)), fd_(fd), size_(size) {}

Archive::Archive(Archive&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      data_(std::exchange(other.data_, {})),
      table_(std::exchange(other.table_, {})) {}

Archive& Archive::operator=(Archive&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    data_ = std::exchange(other.data_, {});
    table_ = std::exchange(other.table_, {});
  }
  return *this;
}

Archive::~Archive() {
  // Closing the descriptor also releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

std::size_t Archive::readDirect(std::int64_t pos, std::span<std::byte> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                static_cast<off_t>(pos) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of file, or a read error: deliver what is there
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::span<const std::byte> Archive::viewThrough(Window& window, std::int64_t pos,
                                                std::size_t count) {
  count = std::min(count, kWindowSize);
  if (pos < 0 || pos >= size_) return {};
  const bool inside =
      pos >= window.pos && pos + static_cast<std::int64_t>(count) <=
                               window.pos + static_cast<std::int64_t>(window.length);
  if (!inside) {
    // Never more memory than the archive holds.
    if (window.bytes.empty())
      window.bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(kWindowSize, size_)));
    window.pos = pos;
    window.length = readDirect(pos, window.bytes);
  }
  const auto start = static_cast<std::size_t>(pos - window.pos);
  const std::size_t available = window.length > start ? window.length - start : 0;
  return {window.bytes.data() + start, std::min(count, available)};
}

std::size_t Archive::readThrough(Window& window, std::int64_t pos, std::span<std::byte> out) {
  if (pos < 0) return 0;
  if (out.size() > kWindowSize) return readDirect(pos, out);
  const auto view = viewThrough(window, pos, out.size());
  if (!view.empty()) std::memcpy(out.data(), view.data(), view.size());
  return view.size();
}

std::span<const std::byte> Archive::viewAt(std::int64_t pos, std::size_t count) {
  return viewThrough(data_, pos, count);
}

std::size_t Archive::readAt(std::int64_t pos, std::span<std::byte> out) {
  return readThrough(data_, pos, out);
}

std::size_t Archive::readTableAt(std::int64_t pos, std::span<std::byte> out) {
  return readThrough(table_, pos, out);
}

Archive openArchive(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files pass.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw cannotOpenFile(path, errno);
  struct stat info {};
  const bool opened =
      ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (!opened) {
    // A folder has a reason of its own; a device, FIFO or socket none.
    const int error = S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? errno : 0;
    ::close(fd);
    if (error == EWOULDBLOCK) throw archiveInUse(path);
    throw cannotOpenFile(path, error);
  }
  return Archive(path, fd, static_cast<std::int64_t>(info.st_size));
}

std::int32_t readSlot(Archive& archive, std::uint16_t slot) {
  std::byte bytes[4] = {};
  archive.readTableAt(4 * static_cast<std::int64_t>(slot), bytes);
  return decodeInt32(bytes);
}

EntryHeader readEntryHeader(Archive& archive, std::int32_t entryOffset) {
  std::byte bytes[10] = {};
  archive.readAt(entryOffset, bytes);  // a negative offset delivers nothing
  return {decodeInt32(bytes), decodeInt32(bytes + 4), decodeUInt16(bytes + 8)};
}

}  // namespace zandrop
