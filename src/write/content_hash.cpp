#include "write/content_hash.h"

#include <xxhash.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "base/failure.h"
#include "extract/copy_range.h"

namespace zandrop {

namespace {

struct StateDeleter {
  void operator()(XXH3_state_t* state) const noexcept { XXH3_freeState(state); }
};

}  // namespace

std::uint64_t hashFileBytes(const platform::File& file, std::int64_t size) {
  constexpr std::int64_t kPiece = 256 * 1024;
  const std::unique_ptr<XXH3_state_t, StateDeleter> state(XXH3_createState());
  if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) throw outOfMemoryWhileExpanding();
  std::vector<std::byte> piece(static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, kPiece)));
  for (std::int64_t done = 0; done < size;) {
    const auto want = static_cast<std::size_t>(std::min(size - done, kPiece));
    readExactly(file, done, std::span(piece.data(), want));
    XXH3_64bits_update(state.get(), piece.data(), want);
    done += static_cast<std::int64_t>(want);
  }
  return XXH3_64bits_digest(state.get());
}

std::string hashText(std::uint64_t hash) {
  std::string text(16, '0');
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, hash, 16).ptr;
  std::copy(digits, end, text.end() - (end - digits));
  return text;
}

std::optional<std::uint64_t> parseHashText(std::string_view text) {
  std::uint64_t hash = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, hash, 16);
  const bool lowerHex = std::ranges::all_of(
      text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (text.size() != 16 || !lowerHex || error != std::errc() || stop != end) return std::nullopt;
  return hash;
}

}  // namespace zandrop
