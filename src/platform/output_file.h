#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/file.h"

namespace zandrop {

// A file being written in its final folder without its final name: a file
// with no name at all where the file system allows it, a temporary name
// otherwise. commit() gives it the final name, replacing a file there; if that
// never happens, the destructor removes it, so an unfinished file is never
// seen under the final name.
class OutputFile {
 public:
  // Throws "Cannot create file <finalPath>" when the file cannot be created,
  // the system refuses its name, or an existing file there may not be
  // replaced.
  explicit OutputFile(std::string finalPath);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  platform::File& file() noexcept { return file_; }
  // Writes all of first, then all of second, or throws "Stream write error".
  void write(std::span<const std::byte> first, std::span<const std::byte> second = {});
  // Writes bytes at pos, or throws "Stream write error".
  void writeAt(std::int64_t pos, std::span<const std::byte> bytes);
  // Moves the position write() appends at, or throws "Stream write error".
  void seek(std::int64_t pos);
  // Gives the file the owner, where this process may, and the permission
  // bits of original, the file it is to replace; throws "Cannot create file
  // <finalPath>".
  void keepAccessOf(const platform::File& original);
  // Closes the file and puts it in place; throws "Stream write error" or
  // "Cannot create file <finalPath>".
  void commit();

 private:
  void closeFile();

  std::string finalPath_;
  std::string tempPath_;  // the temporary name, while the file has one
  platform::File file_;
  bool anonymous_ = false;  // a file without a name, to be linked in
};

namespace platform {

// Whether files without a name can be made in folder and named later: only
// then can a file be complete before anyone can see it, ahead of its turn.
bool namelessFilesWorkIn(const std::string& folder);

}  // namespace platform

}  // namespace zandrop
