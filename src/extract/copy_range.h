#pragma once

#include <cstdint>
#include <span>

#include "platform/file.h"
#include "platform/output_file.h"

namespace zandrop {

// Appends count bytes of from, starting at byte pos, to out. The kernel
// copies them where it can, without passing them through this process;
// otherwise they go through a bounded buffer. Throws "Stream read error" when
// the source ends early and "Stream write error" when the output does not
// take them.
void copyRange(const platform::File& from, std::int64_t pos, std::int64_t count, OutputFile& out);

// Reads exactly out.size() bytes at pos, or throws "Stream read error".
void readExactly(const platform::File& from, std::int64_t pos, std::span<std::byte> out);

}  // namespace zandrop
