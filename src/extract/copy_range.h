#pragma once

#include <cstdint>

#include "extract/output_file.h"

namespace zandrop {

// Appends count bytes of the file open as fromFd, starting at byte from, to
// out. The kernel copies them where it can, without passing them through this
// process; otherwise they go through a bounded buffer. Throws "Stream read
// error" when the source ends early and "Stream write error" when the output
// does not take them.
void copyRange(int fromFd, std::int64_t from, std::int64_t count, OutputFile& out);

// Reads exactly out.size() bytes at pos, or throws "Stream read error".
void readExactly(int fd, std::int64_t pos, std::span<std::byte> out);

}  // namespace zandrop
