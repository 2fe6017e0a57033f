/*
 * Opens a file once and keeps the handle and the size found at opening; the WAV checks read the
 * file's head through that same handle.
 */
#include "write/input_file.h"

#include "base/failure.h"

namespace zandrop {

InputFile::InputFile(const std::string& path) : path_(path) {
  platform::OpenedFile opened = platform::openForReading(path, platform::Sharing::Shared);
  if (!opened.file.isOpen()) throw cannotOpenInput(path, opened.error);
  file_ = std::move(opened.file);
  size_ = opened.size;
}

std::string InputFile::head(std::size_t count) const {
  std::string bytes(count, '\0');
  const platform::IoResult read = file_.readAt(0, std::as_writable_bytes(std::span(bytes)));
  if (read.error != 0) throw cannotOpenInput(path_, read.error);
  bytes.resize(read.count);
  return bytes;
}

bool InputFile::startsAsWav() const {
  // Bytes 4 to 7 are not looked at. A file of 11 bytes gives a shorter string and so does not
  // count as WAV.
  const std::string start = head(12);
  return start.size() == 12 && start.starts_with("RIFF") && start.substr(8) == "WAVE";
}

void InputFile::checkIsWav() const {
  if (!startsAsWav()) throw notAWavFile(path_);
}

}  // namespace zandrop
