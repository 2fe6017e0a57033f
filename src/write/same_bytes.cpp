/*
 * Compares two file ranges piece by piece through two equal buffers, stopping at the first piece
 * that differs or comes up short.
 */
#include "write/same_bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zandrop {

bool sameBytes(const platform::File& a, std::int64_t aPos, const platform::File& b,
               std::int64_t bPos, std::int64_t count) {
  constexpr std::int64_t kPiece = 64 * 1024;
  // The clamp keeps a negative count from becoming a huge size_t.
  std::vector<std::byte> left(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kPiece)));
  std::vector<std::byte> right(left.size());
  for (std::int64_t done = 0; done < count;) {
    const auto want = static_cast<std::size_t>(std::min(count - done, kPiece));
    // Counts are checked before memcmp, which would otherwise compare stale bytes from the
    // previous piece.
    if (a.readAt(aPos + done, std::span(left.data(), want)).count != want ||
        b.readAt(bPos + done, std::span(right.data(), want)).count != want ||
        std::memcmp(left.data(), right.data(), want) != 0)
      return false;
    done += static_cast<std::int64_t>(want);
  }
  // Also reached, without any read, when count is zero or negative.
  return true;
}

}  // namespace zandrop
