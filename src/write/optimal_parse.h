#pragma once

// The cheapest way to write a block as packed items, and the writing of the
// items. A literal takes 9 bits of the stream (a flag bit and its byte), a
// copy 17 (a flag bit and its word), whatever its length and distance; the
// stream's size is the bits of all items rounded up to whole bytes, since
// the last flag byte's unused bits count for nothing. So the parse with the
// fewest bits is the smallest stream, and a copy of any length up to the
// longest run found at a position is possible from the same distance.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "write/match_search.h"

namespace zandrop {

inline constexpr std::uint32_t kLiteralBits = 9;
inline constexpr std::uint32_t kCopyBits = 17;

// Appends items to a packed stream, opening a flag byte for every 8 items.
class PackedStreamWriter {
 public:
  explicit PackedStreamWriter(std::uint16_t type) : type_(type) {}

  void literal(std::byte value);
  // A copy of length bytes; a length shorter than the type's shortest copy
  // is written as the shortest, for a copy that the stream's end cuts short.
  void copy(std::size_t distance, std::size_t length);

  // The stream so far; its last flag byte may still gain items.
  const std::vector<std::byte>& bytes() const { return bytes_; }
  std::vector<std::byte> takeBytes() { return std::move(bytes_); }
  // How many of bytes() no later item changes.
  std::size_t settledSize() const { return itemsInGroup_ == 8 ? bytes_.size() : flagAt_; }
  // Forgets the first settledSize() bytes, once they have been handed on.
  void dropSettled();

 private:
  void openItem();

  std::uint16_t type_;
  std::vector<std::byte> bytes_;
  std::size_t flagAt_ = 0;
  int itemsInGroup_ = 8;  // 8: no group is open
};

class BlockParse {
 public:
  // Finds the parse of the block's blockSize positions with the fewest bits
  // for type and returns its bits. A stream's last block may end with a copy
  // that the original size cuts short; other blocks end on a whole item.
  std::uint64_t parse(const MatchSearch& matches, std::size_t blockSize, std::uint16_t type,
                      bool endsStream);
  // Writes the items of the last parse; block is the block's bytes.
  void write(std::span<const std::byte> block, const MatchSearch& matches,
             PackedStreamWriter& out) const;

 private:
  std::vector<std::uint32_t> bits_;   // per position: the fewest bits from there to the end
  std::vector<std::uint8_t> choice_;  // per position: 0 for a literal, else the copy's length
};

}  // namespace zandrop
