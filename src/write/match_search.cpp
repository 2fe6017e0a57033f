#include "write/match_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "archive/packed_format.h"

namespace zandrop {

namespace {

constexpr std::size_t kPairs = 1 << 16;
constexpr int kHashBits = 16;
constexpr std::int32_t kNone = -1;
constexpr std::size_t kWindowMask = kPackedWindow - 1;
static_assert((kPackedWindow & (kPackedWindow - 1)) == 0, "the window is a power of two");
constexpr std::array<std::size_t, 4> kKeyLengths = {3, 4, 6, 8};
static_assert(std::endian::native == std::endian::little, "keys are read as little-endian words");

unsigned pairAt(const std::byte* bytes) {
  return std::to_integer<unsigned>(bytes[0]) | std::to_integer<unsigned>(bytes[1]) << 8;
}

// A hash of the keyLength bytes at bytes, of which at least 8 are readable.
std::uint32_t hashAt(const std::byte* bytes, std::size_t keyLength) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  word <<= 8 * (8 - keyLength);  // the key's bytes only, on a little-endian word
  return static_cast<std::uint32_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
}

// The hash of the key at bytes, when fewer than 8 bytes may follow it.
std::uint32_t hashNearEnd(const std::byte* bytes, std::size_t keyLength) {
  std::byte padded[8] = {};
  std::memcpy(padded, bytes, keyLength);
  return hashAt(padded, keyLength);
}

// How many of the first limit bytes at a and b are equal, counting from from.
std::size_t runLength(const std::byte* a, const std::byte* b, std::size_t from, std::size_t limit) {
  std::size_t length = from;
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

MatchSearch::MatchSearch() : newestPair_(kPairs, kNone) {
  for (std::size_t i = 0; i < chains_.size(); ++i) {
    chains_[i].keyLength = kKeyLengths[i];
    chains_[i].newest.assign(std::size_t{1} << kHashBits, kNone);
    chains_[i].previous.assign(kPackedWindow, kNone);
  }
}

// Walks the chain of pos's key for runs longer than best, within the window
// and limit, and returns best.
std::size_t MatchSearch::longestFrom(const Chains& chains, std::size_t pos, std::size_t limit,
                                     std::size_t& best, std::size_t& bestDistance) const {
  const std::byte* here = bytes_ + pos;
  const std::int64_t oldest = oldestCandidate(pos);
  const std::uint32_t key =
      pos + 8 <= size_ ? hashAt(here, chains.keyLength) : hashNearEnd(here, chains.keyLength);
  for (std::int64_t candidate = chains.newest[key]; candidate >= oldest;
       candidate = chains.previous[static_cast<std::size_t>(candidate) & kWindowMask]) {
    const std::byte* there = bytes_ + (candidate - origin_);
    // A run longer than the best so far must also match at the best's
    // length: one compare rules most candidates out.
    if (there[best] != here[best]) continue;
    const std::size_t length = runLength(there, here, 0, limit);
    if (length > best) {
      best = length;
      bestDistance = static_cast<std::size_t>(origin_ + static_cast<std::int64_t>(pos) - candidate);
      if (best == limit) break;
    }
  }
  return best;
}

void MatchSearch::search(std::span<const std::byte> data, std::size_t blockStart) {
  bytes_ = data.data();
  size_ = data.size();
  const std::size_t blockSize = data.size() - blockStart;
  lengths_.assign(blockSize, 0);
  distances_.assign(blockSize, 0);
  if (blockSize == 0) return;
  // Positions are kept as counted over every search so far: those of earlier
  // searches are all before this one's first byte, out of its window, and the
  // tables need no clearing but when the count would overflow.
  origin_ = nextOrigin_;
  if (origin_ + static_cast<std::int64_t>(size_) >= std::numeric_limits<std::int32_t>::max()) {
    std::ranges::fill(newestPair_, kNone);
    for (Chains& chains : chains_) std::ranges::fill(chains.newest, kNone);
    origin_ = 0;
  }
  nextOrigin_ = origin_ + static_cast<std::int64_t>(size_);

  const auto insert = [&](std::size_t pos) {
    const auto counted = static_cast<std::int32_t>(origin_ + static_cast<std::int64_t>(pos));
    newestPair_[pairAt(bytes_ + pos)] = counted;
    for (Chains& chains : chains_) {
      if (pos + chains.keyLength > size_) continue;
      const std::uint32_t key = pos + 8 <= size_ ? hashAt(bytes_ + pos, chains.keyLength)
                                                 : hashNearEnd(bytes_ + pos, chains.keyLength);
      chains.previous[static_cast<std::size_t>(counted) & kWindowMask] = chains.newest[key];
      chains.newest[key] = counted;
    }
  };
  for (std::size_t pos = 0; pos < blockStart; ++pos) insert(pos);

  std::size_t carriedLength = 0;  // the run the position before had, one byte on
  std::size_t carriedDistance = 0;
  for (std::size_t pos = blockStart; pos + 1 < size_; ++pos) {
    const std::size_t limit = std::min<std::size_t>(kLongestCopyOfAnyType, size_ - pos);
    const std::byte* here = bytes_ + pos;
    std::size_t best = 0;
    std::size_t bestDistance = 0;
    // The previous position's run goes on at the same distance, one byte
    // shorter; when it still reaches the limit no other run can be longer.
    if (carriedLength >= 2) {
      best = runLength(here - carriedDistance, here, carriedLength - 1, limit);
      bestDistance = carriedDistance;
    }
    // A longer run shares at least best + 1 first bytes with this position,
    // so every such run is in the chain of the longest key not above that.
    if (const std::size_t shared = std::max(best + 1, kKeyLengths[0]); shared <= limit) {
      const auto chains = std::ranges::find_if(
          chains_.rbegin(), chains_.rend(), [&](const Chains& c) { return c.keyLength <= shared; });
      longestFrom(*chains, pos, limit, best, bestDistance);
    }
    if (best < 2) {
      const std::int64_t pair = newestPair_[pairAt(here)];
      if (pair >= oldestCandidate(pos)) {
        best = 2;
        bestDistance = static_cast<std::size_t>(origin_ + static_cast<std::int64_t>(pos) - pair);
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
