#include "write/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/failure.h"

namespace zandrop {

InputFile::InputFile(const std::string& path) : path_(path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files pass.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) throw cannotOpenInput(path, errno);
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd_);
    throw cannotOpenInput(path, error);
  }
  size_ = static_cast<std::int64_t>(info.st_size);
}

InputFile::~InputFile() { ::close(fd_); }

std::string InputFile::head(std::size_t count) const {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw cannotOpenInput(path_, errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace zandrop
