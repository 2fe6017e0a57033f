#pragma once

// Finds, for every position of a block, the longest run of bytes that also
// starts at most kPackedWindow bytes earlier (capped at the longest copy of
// any packed type, and at the block's end), and a distance it is found at.
// A shorter copy from the same distance matches too, so these two numbers
// are all an optimal parse needs.

#include <array>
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
  // The positions whose first keyLength bytes hash alike, newest first: a
  // head per hash and, per position mod the window, the position before it.
  struct Chains {
    std::size_t keyLength = 0;
    std::vector<std::int32_t> newest;
    std::vector<std::int32_t> previous;
  };

  std::size_t longestFrom(const Chains& chains, std::size_t pos, std::size_t limit,
                          std::size_t& best, std::size_t& bestDistance) const;

  // The earliest counted position a run at pos may start at.
  std::int64_t oldestCandidate(std::size_t pos) const {
    const auto counted = origin_ + static_cast<std::int64_t>(pos);
    return counted - origin_ > kWindow ? counted - kWindow : origin_;
  }

  static constexpr std::int64_t kWindow = 4096;  // kPackedWindow, which this header does not see
  const std::byte* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::int64_t origin_ = 0;               // the count of this search's first byte
  std::int64_t nextOrigin_ = 0;           // the count the next search starts at
  std::vector<std::int32_t> newestPair_;  // per pair of bytes: the latest position it starts at
  // Chains by key length, shortest first: a run longer than the best so far
  // is looked for in the chain of the longest key it must share.
  std::array<Chains, 4> chains_;
  std::vector<std::uint8_t> lengths_;
  std::vector<std::uint16_t> distances_;
};

}  // namespace zandrop
