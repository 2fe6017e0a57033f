#include "write/match_search.h"

#include <algorithm>

#include "archive/packed_format.h"

namespace zandrop {

namespace {

constexpr std::size_t kPairs = 1 << 16;
constexpr std::int32_t kNone = -1;
constexpr std::size_t kWindowMask = kPackedWindow - 1;
static_assert((kPackedWindow & (kPackedWindow - 1)) == 0, "the window is a power of two");

unsigned pairAt(const std::byte* bytes) {
  return std::to_integer<unsigned>(bytes[0]) | std::to_integer<unsigned>(bytes[1]) << 8;
}

// How many of the first limit bytes at a and b are equal, counting from from.
std::size_t runLength(const std::byte* a, const std::byte* b, std::size_t from, std::size_t limit) {
  std::size_t length = from;
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

MatchSearch::MatchSearch() : newest_(kPairs), previous_(kPackedWindow) {}

void MatchSearch::search(std::span<const std::byte> data, std::size_t blockStart) {
  const std::size_t blockSize = data.size() - blockStart;
  lengths_.assign(blockSize, 0);
  distances_.assign(blockSize, 0);
  if (blockSize == 0) return;
  std::ranges::fill(newest_, kNone);
  const std::byte* bytes = data.data();
  const auto insert = [&](std::size_t pos) {
    const unsigned pair = pairAt(bytes + pos);
    previous_[pos & kWindowMask] = newest_[pair];
    newest_[pair] = static_cast<std::int32_t>(pos);
  };
  for (std::size_t pos = 0; pos < blockStart; ++pos) insert(pos);

  std::size_t carriedLength = 0;  // the run the position before had, one byte on
  std::size_t carriedDistance = 0;
  for (std::size_t pos = blockStart; pos + 1 < data.size(); ++pos) {
    const std::size_t limit = std::min<std::size_t>(kLongestCopyOfAnyType, data.size() - pos);
    const std::byte* here = bytes + pos;
    std::size_t best = 0;
    std::size_t bestDistance = 0;
    // The previous position's run goes on at the same distance, one byte
    // shorter; when it still reaches the limit no other run can be longer.
    if (carriedLength >= 2) {
      best = runLength(here - carriedDistance, here, carriedLength - 1, limit);
      bestDistance = carriedDistance;
    }
    if (best < limit) {
      const std::size_t oldest = pos > kPackedWindow ? pos - kPackedWindow : 0;
      for (std::int32_t candidate = newest_[pairAt(here)];
           candidate != kNone && static_cast<std::size_t>(candidate) >= oldest;
           candidate = previous_[static_cast<std::size_t>(candidate) & kWindowMask]) {
        const std::byte* there = bytes + candidate;
        // A run longer than the best so far must also match at the best's
        // length: one compare rules most candidates out.
        if (best >= 2 && there[best] != here[best]) continue;
        const std::size_t length = runLength(there, here, 2, limit);
        if (length > best) {
          best = length;
          bestDistance = pos - static_cast<std::size_t>(candidate);
          if (best == limit) break;
        }
      }
    }
    lengths_[pos - blockStart] = static_cast<std::uint8_t>(best);
    distances_[pos - blockStart] = static_cast<std::uint16_t>(bestDistance);
    carriedLength = best;
    carriedDistance = bestDistance;
    insert(pos);
  }
}

}  // namespace zandrop
