#include "platform/output_file.h"

#include "base/failure.h"

// The parts of OutputFile that are the same on every system; creating,
// naming and removing the file are in output_file_<system>.cpp.

namespace zandrop {

void OutputFile::write(std::span<const std::byte> first, std::span<const std::byte> second) {
  if (const int error = file_.write(first, second)) throw streamWriteError(error);
}

void OutputFile::writeAt(std::int64_t pos, std::span<const std::byte> bytes) {
  if (const int error = file_.writeAt(pos, bytes)) throw streamWriteError(error);
}

void OutputFile::seek(std::int64_t pos) {
  if (const int error = file_.seek(pos)) throw streamWriteError(error);
}

void OutputFile::closeFile() {
  if (const int error = file_.close()) throw streamWriteError(error);
}

}  // namespace zandrop
