#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_names.h"

namespace zandrop::platform {

int makeHardLink(const std::string& existingPath, const std::string& newPath) {
  return ::link(existingPath.c_str(), newPath.c_str()) == 0 ? 0 : errno;
}

int createEmptyFile(const std::string& path) {
  const File made(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  return made.isOpen() ? 0 : errno;
}

int renameOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

FileIdentity identityAtPath(const std::string& path) {
  // O_PATH opens the name only: no read permission is needed, no lock is met.
  const File file(::open(path.c_str(), O_PATH | O_CLOEXEC));
  return file.isOpen() ? identityOf(file) : FileIdentity{};
}

}  // namespace zandrop::platform
