#pragma once

// Packs bytes as type 1 or 2 streams, as small as the format allows. The
// bytes are parsed in blocks of kPackBlockSize, each with the window of bytes
// before it, so memory stays bounded; within a block the parse is optimal,
// and a block boundary costs at most the bits of one item.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zandrop {

inline constexpr std::size_t kPackBlockSize = 256 * 1024;

// The packed stream of data as type (1 or 2).
std::vector<std::byte> packBytes(std::span<const std::byte> data, std::uint16_t type);

// Data in its smallest form: stored as it is (type 0, packed empty), or
// packed as type 1 or 2. Of equal sizes the lower type is taken.
struct SmallestForm {
  std::uint16_t type = 0;
  std::vector<std::byte> packed;
};
SmallestForm packSmallest(std::span<const std::byte> data);

// For inputs too large to hold at once: reads exactly out.size() bytes at
// offset, or throws.
using PackInput = std::function<void(std::int64_t offset, std::span<std::byte> out)>;
using PackOutput = std::function<void(std::span<const std::byte> bytes)>;

struct PackedSizes {
  std::int64_t type1 = 0;
  std::int64_t type2 = 0;
};
// The sizes of both types' streams of size bytes, without writing them.
PackedSizes packedSizes(const PackInput& read, std::int64_t size);
// Writes the stream of size bytes as type, piece by piece.
void packInput(const PackInput& read, std::int64_t size, std::uint16_t type,
               const PackOutput& write);

}  // namespace zandrop
