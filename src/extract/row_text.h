#pragma once

#include <cstdint>
#include <string_view>

namespace zandrop {

// A list text turned back into the number it shows: decimal, an optional
// sign, nothing else. Throws "'<text>' is not a valid integer value".
std::int32_t strToInt32(std::string_view text);

}  // namespace zandrop
