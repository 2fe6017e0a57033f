/*
 * Mounts a tmpfs on a temporary folder and fills it until a chosen amount of space is free. Check
 * mounted() before the rest: without the mount, path() is an ordinary folder and the free space is
 * that of the disk under it.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zandrop::test {

SmallDisk::SmallDisk(std::uint64_t size, std::uint64_t inodes) {
  std::string options = "size=" + std::to_string(size) + ",mode=0755";
  // Without this option tmpfs applies its own default limit.
  if (inodes != 0) options += ",nr_inodes=" + std::to_string(inodes);
  mounted_ =
      ::mount("zandrop-test", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // Detached, so that a file a failed test left open cannot keep it mounted.
  if (mounted_) ::umount2(path().c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::freeBytes() const {
  struct statvfs info {};
  if (::statvfs(path().c_str(), &info) != 0) throw std::runtime_error("statvfs failed");
  // Blocks are counted in units of f_frsize; the cast widens the count before the product.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

void SmallDisk::leaveFree(std::uint64_t bytes) {
  const std::uint64_t now = freeBytes();
  if (bytes % kPage != 0 || bytes > now)
    throw std::runtime_error("cannot leave " + std::to_string(bytes) + " bytes free of " +
                             std::to_string(now));
  const std::string filler = (path() / "filler").string();
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + filler);
  const std::vector<char> zeros(now - bytes, 'f');
  // Writes behind what earlier calls wrote, so free space only shrinks. With 40960 bytes free,
  // leaveFree(8192) writes 32768 bytes at offset 0, and leaveFree(4096) then adds 4096 at offset
  // 32768.
  const bool written = ::pwrite(fd, zeros.data(), zeros.size(), static_cast<off_t>(fillerSize_)) ==
                       static_cast<ssize_t>(zeros.size());
  ::close(fd);
  fillerSize_ += zeros.size();
  if (!written || freeBytes() != bytes)
    throw std::runtime_error("the filler left " + std::to_string(freeBytes()) +
                             " bytes free, not " + std::to_string(bytes));
}

}  // namespace zandrop::test
