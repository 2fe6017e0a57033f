#pragma once

// Finds, for every position of a block, the longest run of bytes that also
// starts at most kPackedWindow bytes earlier (capped at the longest copy of
// any packed type, and at the block's end), and a distance it is found at.
// A shorter copy from the same distance matches too, so these two numbers
// are all an optimal parse needs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zandrop {

class MatchSearch {
 public:
  MatchSearch();

  // data holds up to kPackedWindow bytes that come before the block, then the
  // block from index blockStart on. Runs stop at data's end.
  void search(std::span<const std::byte> data, std::size_t blockStart);

  // Of block position i (0 = the block's first byte): the longest run's
  // length (0 when no two bytes repeat) and its distance back.
  std::uint8_t length(std::size_t i) const { return lengths_[i]; }
  std::uint16_t distance(std::size_t i) const { return distances_[i]; }

 private:
  std::vector<std::int32_t> newest_;    // per pair of bytes: the latest position it starts at
  std::vector<std::int32_t> previous_;  // per position, mod the window: the position before it
  std::vector<std::uint8_t> lengths_;
  std::vector<std::uint16_t> distances_;
};

}  // namespace zandrop
