#pragma once

#include <cstdint>
#include <string>

namespace zandrop {

// A number with its digits in groups of three, as messages show sizes and
// offsets: 570620 -> "570,620", -1234 -> "-1,234".
std::string groupedNumber(std::int64_t value);

}  // namespace zandrop
