#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>

namespace zandrop {

// A file being written in its final folder without its final name: a file
// with no name at all where the file system allows it, a temporary name
// otherwise. Commit() gives it the final name, replacing a file there; if that
// never happens, the destructor removes it, so an unfinished file is never
// seen under the final name.
class OutputFile {
 public:
  // Throws "Cannot create file <finalPath>" when the file cannot be created
  // or an existing file there may not be replaced.
  explicit OutputFile(std::string finalPath);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  int descriptor() const noexcept { return fd_; }
  // Writes all of first, then all of second, or throws "Stream write error".
  void write(std::span<const std::byte> first, std::span<const std::byte> second = {});
  // Sets the file's permission bits, such as those of the file it replaces;
  // throws "Cannot create file <finalPath>".
  void setPermissions(mode_t mode);
  // Closes the file and puts it in place; throws "Stream write error" or
  // "Cannot create file <finalPath>".
  void commit();

 private:
  void closeFile();

  std::string finalPath_;
  std::string tempPath_;  // the temporary name, while the file has one
  int fd_ = -1;
  bool anonymous_ = false;  // opened with O_TMPFILE
};

// Whether an errno value says the output, not the input, failed.
bool isOutputFull(int error) noexcept;

}  // namespace zandrop
