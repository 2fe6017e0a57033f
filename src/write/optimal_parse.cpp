/*
 * Chooses literals and copies for a block by working back from its end, then writes them as items
 * grouped under flag bytes. BlockParse::parse leaves one choice per position; write follows them
 * forward and takes the distances from the match results, which must still be those parse saw. A
 * group may span two blocks, as the writer keeps its open flag byte between calls.
 */
#include "write/optimal_parse.h"

#include <algorithm>

#include "archive/packed_format.h"

namespace zandrop {

void PackedStreamWriter::openItem() {
  if (itemsInGroup_ < 8) return;
  flagAt_ = bytes_.size();
  bytes_.push_back(std::byte{0});
  itemsInGroup_ = 0;
}

void PackedStreamWriter::literal(std::byte value) {
  openItem();
  // A set bit marks a literal, lowest bit first; a copy leaves its bit 0.
  bytes_[flagAt_] |= std::byte(1u << itemsInGroup_++);
  bytes_.push_back(value);
}

void PackedStreamWriter::copy(std::size_t distance, std::size_t length) {
  openItem();
  ++itemsInGroup_;
  const std::size_t lengthCode =
      std::max<std::size_t>(length, static_cast<std::size_t>(shortestCopy(type_))) -
      static_cast<std::size_t>(shortestCopy(type_));
  // The low 4 bits hold the length code, the 12 above them distance - 1: distance 4096 with code
  // 15 gives 0xFFFF. A larger code would spill into the distance.
  const std::size_t word = (distance - 1) << 4 | lengthCode;
  bytes_.push_back(std::byte(word & 0xff));
  bytes_.push_back(std::byte(word >> 8));
}

void PackedStreamWriter::dropSettled() {
  const std::size_t settled = settledSize();
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(settled));
  // Comes to 0 either way: an open group's flag byte moves to the front, and a full group's is
  // gone until openItem sets a new one.
  flagAt_ -= std::min(flagAt_, settled);
}

std::uint64_t BlockParse::parse(const MatchSearch& matches, std::size_t blockSize,
                                std::uint16_t type, bool endsStream) {
  bits_.resize(blockSize + 1);
  choice_.resize(blockSize);
  bits_[blockSize] = 0;
  const std::size_t shortest = static_cast<std::size_t>(shortestCopy(type));
  const std::size_t longest = static_cast<std::size_t>(longestCopy(type));
  // Backwards, so that the bits_ entries a step reads are already final.
  for (std::size_t pos = blockSize; pos-- > 0;) {
    std::uint32_t best = bits_[pos + 1] + kLiteralBits;
    std::uint8_t choice = 0;
    const std::size_t run = matches.length(pos);
    if (run >= shortest) {
      const std::size_t top = std::min(run, longest);
      for (std::size_t length = shortest; length <= top; ++length) {
        const std::uint32_t bits = bits_[pos + length] + kCopyBits;
        if (bits < best) {
          best = bits;
          choice = static_cast<std::uint8_t>(length);
        }
      }
    } else if (endsStream && run > 0 && run == blockSize - pos && kCopyBits < best) {
      // The last bytes repeat but are fewer than a copy makes: a copy the
      // original size stops early still makes them.
      best = kCopyBits;
      // Two last bytes cost 18 bits as literals but 17 as a copy; a lone one stays a literal at 9.
      choice = static_cast<std::uint8_t>(run);
    }
    bits_[pos] = best;
    choice_[pos] = choice;
  }
  return bits_[0];
}

void BlockParse::write(std::span<const std::byte> block, const MatchSearch& matches,
                       PackedStreamWriter& out) const {
  for (std::size_t pos = 0; pos < block.size();) {
    if (const std::size_t length = choice_[pos]; length > 0) {
      out.copy(matches.distance(pos), length);
      pos += length;
    } else {
      out.literal(block[pos]);
      ++pos;
    }
  }
}

}  // namespace zandrop
