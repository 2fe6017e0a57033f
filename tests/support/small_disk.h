#pragma once

// A small file system of its own for a test, to make writes run out of space
// at a chosen point: a tmpfs of a given size mounted on a fresh folder, and a
// filler file that leaves exactly the free space a case asks for.

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace zandrop::test {

class SmallDisk {
 public:
  static constexpr std::uint64_t kPage = 4096;  // tmpfs counts space in pages

  // Mounts a tmpfs of size bytes (whole pages) and, when inodes is not 0,
  // room for that many files and folders, its root and the filler included;
  // mounted() says whether the system allowed it (it takes root).
  explicit SmallDisk(std::uint64_t size, std::uint64_t inodes = 0);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return mountPoint_.path(); }
  std::uint64_t freeBytes() const;
  // Grows the filler file (outside any folder a test lists: "filler" at the
  // top) until exactly bytes stay free; bytes is a multiple of kPage. Throws
  // when that cannot be reached.
  void leaveFree(std::uint64_t bytes);

 private:
  TempDir mountPoint_;
  bool mounted_ = false;
  std::uint64_t fillerSize_ = 0;
};

// The pages a file of size bytes takes on the disk.
constexpr std::uint64_t pagesFor(std::uint64_t size) {
  return (size + SmallDisk::kPage - 1) / SmallDisk::kPage * SmallDisk::kPage;
}

}  // namespace zandrop::test
