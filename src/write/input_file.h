#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file.h"
#include "write/layout_writer.h"

namespace zandrop {

// A regular file open for reading, to be put into an archive; closed with
// the object.
class InputFile {
 public:
  // Throws "Cannot open file <path>" when the file is missing, unreadable or
  // not a regular file.
  explicit InputFile(const std::string& path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const noexcept { return path_; }
  const platform::File& file() const noexcept { return file_; }
  std::int64_t size() const noexcept { return size_; }

  // Up to count bytes from the start of the file.
  std::string head(std::size_t count) const;

  // Whether the file starts as every WAV file does: "RIFF" at byte 0 and
  // "WAVE" at byte 8.
  bool startsAsWav() const;
  // Throws "<path> is not a WAV file" unless it does.
  void checkIsWav() const;

  // The whole file as an entry's stored bytes.
  StoredBytes bytes(std::optional<std::byte> firstByte = std::nullopt) const {
    return {&file_, 0, size_, firstByte};
  }

 private:
  std::string path_;
  platform::File file_;
  std::int64_t size_ = 0;
};

}  // namespace zandrop
