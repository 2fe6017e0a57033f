#pragma once

// Entries of type 1 and 2 store their bytes packed: a run of blocks, each a
// flag byte and then up to 8 items, the flag's lowest bit describing the
// first. A set bit is one byte as it is; a clear bit is a little-endian
// 16-bit word w: copy (w & 15) + type + 1 bytes from (w >> 4) + 1 bytes back
// in the bytes made so far, one byte at a time, so a copy may repeat what it
// writes. Reading stops as soon as the original size is reached, inside a
// copy or a block as well.

#include <cstdint>

namespace zandrop {

// How far back a copy may reach.
inline constexpr int kPackedWindow = 4096;
// The most bytes one copy of type 2 makes, and so of any type.
inline constexpr int kLongestCopyOfAnyType = 18;

inline constexpr bool isPackedType(std::uint16_t type) { return type == 1 || type == 2; }
// The fewest and the most bytes one copy of a packed type makes.
inline constexpr int shortestCopy(std::uint16_t type) { return type + 1; }
inline constexpr int longestCopy(std::uint16_t type) { return type + 16; }

}  // namespace zandrop
