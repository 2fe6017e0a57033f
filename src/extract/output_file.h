#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace zandrop {

// A file being written in its final folder without its final name: a file
// with no name at all where the file system allows it, a temporary name
// otherwise. Commit() gives it the final name, replacing a file there; if that
// never happens, the destructor removes it, so an unfinished file is never
// seen under the final name.
class TOutputFile {
 public:
  // Throws "Cannot create file <finalPath>" when the file cannot be created
  // or an existing file there may not be replaced.
  explicit TOutputFile(std::string finalPath);
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  ~TOutputFile();

  int Descriptor() const noexcept { return fd_; }
  // Writes all of first, then all of second, or throws "Stream write error".
  void Write(std::span<const std::byte> first, std::span<const std::byte> second = {});
  // Closes the file and puts it in place; throws "Stream write error" or
  // "Cannot create file <finalPath>".
  void Commit();

 private:
  void CloseFile();

  std::string finalPath_;
  std::string tempPath_;  // the temporary name, while the file has one
  int fd_ = -1;
  bool anonymous_ = false;  // opened with O_TMPFILE
};

// Whether an errno value says the output, not the input, failed.
bool IsOutputFull(int error) noexcept;

}  // namespace zandrop
