/*
 * Hashes bytes in a streaming state and turns the result into fixed-width text and back. File
 * contents go through the same add() as bytes in memory, so how the input is cut into pieces does
 * not change the digest. Taking the digest leaves the state as it was, and more bytes may follow.
 */
#include "write/content_hash.h"

#include <xxhash.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "base/failure.h"
#include "extract/copy_range.h"

namespace zandrop {

struct ContentHasher::State {
  XXH3_state_t xxh3;
};

ContentHasher::ContentHasher() : state_(std::make_unique<State>()) {
  if (XXH3_64bits_reset(&state_->xxh3) != XXH_OK) throw outOfMemoryWhileExpanding();
}

ContentHasher::~ContentHasher() = default;

void ContentHasher::add(std::span<const std::byte> bytes) {
  XXH3_64bits_update(&state_->xxh3, bytes.data(), bytes.size());
}

void ContentHasher::addFileBytes(const platform::File& file, std::int64_t offset,
                                 std::int64_t size) {
  constexpr std::int64_t kPiece = 256 * 1024;
  // No larger than the input needs, and empty for a size of zero or less, when the loop does not
  // run either. A size of 300 KiB is read as 256 KiB and then 44 KiB.
  std::vector<std::byte> piece(static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, kPiece)));
  for (std::int64_t done = 0; done < size;) {
    const auto want = static_cast<std::size_t>(std::min(size - done, kPiece));
    readExactly(file, offset + done, std::span(piece.data(), want));
    add(std::span(piece.data(), want));
    done += static_cast<std::int64_t>(want);
  }
}

std::uint64_t ContentHasher::digest() const { return XXH3_64bits_digest(&state_->xxh3); }

std::uint64_t hashFileBytes(const platform::File& file, std::int64_t size) {
  ContentHasher hasher;
  hasher.addFileBytes(file, 0, size);
  return hasher.digest();
}

std::string hashText(std::uint64_t hash) {
  std::string text(16, '0');
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, hash, 16).ptr;
  // Right-aligns the digits over the zeros: 0xabc gives three digits, which land after 13 zeros.
  std::copy(digits, end, text.end() - (end - digits));
  return text;
}

std::optional<std::uint64_t> parseHashText(std::string_view text) {
  std::uint64_t hash = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, hash, 16);
  const bool lowerHex = std::ranges::all_of(
      text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  // from_chars alone would also take upper-case or fewer digits; with these checks each hash has
  // exactly one accepted text, the one hashText() makes.
  if (text.size() != 16 || !lowerHex || error != std::errc() || stop != end) return std::nullopt;
  return hash;
}

}  // namespace zandrop
