#include "write/entry_packer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "archive/packed_format.h"
#include "write/match_search.h"
#include "write/optimal_parse.h"

namespace zandrop {

namespace {

// Searches are kept for the next input: their tables are large to set up and
// need no clearing between inputs, which matters when many small entries are
// packed. Each packing borrows one for its duration; there are never more
// than the threads that pack at once.
class SearchLease {
 public:
  SearchLease() {
    const std::lock_guard lock(spareMutex());
    if (spares().empty()) {
      search_ = std::make_unique<MatchSearch>();
    } else {
      search_ = std::move(spares().back());
      spares().pop_back();
    }
  }
  SearchLease(const SearchLease&) = delete;
  SearchLease& operator=(const SearchLease&) = delete;
  ~SearchLease() {
    const std::lock_guard lock(spareMutex());
    spares().push_back(std::move(search_));
  }

  MatchSearch& search() { return *search_; }

 private:
  static std::mutex& spareMutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::unique_ptr<MatchSearch>>& spares() {
    static std::vector<std::unique_ptr<MatchSearch>> searches;
    return searches;
  }

  std::unique_ptr<MatchSearch> search_;
};

std::int64_t bytesOfBits(std::uint64_t bits) { return static_cast<std::int64_t>((bits + 7) / 8); }

// Visits the blocks of size bytes. each gets the block's bytes preceded by up
// to kPackedWindow bytes before it, where the block starts in them, and
// whether it is the last.
template <typename EachBlock>
void forEachBlock(std::span<const std::byte> data, EachBlock each) {
  for (std::size_t start = 0; start < data.size(); start += kPackBlockSize) {
    const std::size_t context = std::min<std::size_t>(start, kPackedWindow);
    const std::size_t end = std::min(data.size(), start + kPackBlockSize);
    each(data.subspan(start - context, end - start + context), context, end == data.size());
  }
}

// The same over an input read piece by piece: the window before each block is
// kept from the block before.
template <typename EachBlock>
void forEachBlock(const PackInput& read, std::int64_t size, EachBlock each) {
  std::vector<std::byte> buffer(kPackedWindow + kPackBlockSize);
  std::size_t held = 0;  // bytes of buffer holding the last block read, with its window
  for (std::int64_t start = 0; start < size; start += kPackBlockSize) {
    const std::size_t context = std::min<std::size_t>(held, kPackedWindow);
    std::memmove(buffer.data(), buffer.data() + held - context, context);
    const auto length = static_cast<std::size_t>(
        std::min<std::int64_t>(size - start, static_cast<std::int64_t>(kPackBlockSize)));
    read(start, std::span(buffer).subspan(context, length));
    held = context + length;
    each(std::span<const std::byte>(buffer).first(held), context,
         start + static_cast<std::int64_t>(length) == size);
  }
}

}  // namespace

std::vector<std::byte> packBytes(std::span<const std::byte> data, std::uint16_t type) {
  SearchLease lease;
  MatchSearch& matches = lease.search();
  BlockParse parse;
  PackedStreamWriter out(type);
  forEachBlock(data, [&](std::span<const std::byte> window, std::size_t start, bool last) {
    matches.search(window, start);
    parse.parse(matches, window.size() - start, type, last);
    parse.write(window.subspan(start), matches, out);
  });
  return out.takeBytes();
}

SmallestForm packSmallest(std::span<const std::byte> data) {
  SearchLease lease;
  MatchSearch& matches = lease.search();
  BlockParse parse;
  PackedStreamWriter type1(1);
  PackedStreamWriter type2(2);
  forEachBlock(data, [&](std::span<const std::byte> window, std::size_t start, bool last) {
    matches.search(window, start);
    for (PackedStreamWriter* out : {&type1, &type2}) {
      const std::uint16_t type = out == &type1 ? 1 : 2;
      parse.parse(matches, window.size() - start, type, last);
      parse.write(window.subspan(start), matches, *out);
    }
  });
  const std::size_t size1 = type1.bytes().size();
  const std::size_t size2 = type2.bytes().size();
  if (data.size() <= std::min(size1, size2)) return {};
  if (size1 <= size2) return {1, type1.takeBytes()};
  return {2, type2.takeBytes()};
}

PackedSizes packedSizes(const PackInput& read, std::int64_t size) {
  SearchLease lease;
  MatchSearch& matches = lease.search();
  BlockParse parse;
  std::uint64_t bits1 = 0;
  std::uint64_t bits2 = 0;
  forEachBlock(read, size, [&](std::span<const std::byte> window, std::size_t start, bool last) {
    matches.search(window, start);
    bits1 += parse.parse(matches, window.size() - start, 1, last);
    bits2 += parse.parse(matches, window.size() - start, 2, last);
  });
  return {bytesOfBits(bits1), bytesOfBits(bits2)};
}

void packInput(const PackInput& read, std::int64_t size, std::uint16_t type,
               const PackOutput& write) {
  SearchLease lease;
  MatchSearch& matches = lease.search();
  BlockParse parse;
  PackedStreamWriter out(type);
  forEachBlock(read, size, [&](std::span<const std::byte> window, std::size_t start, bool last) {
    matches.search(window, start);
    parse.parse(matches, window.size() - start, type, last);
    parse.write(window.subspan(start), matches, out);
    write(std::span(out.bytes()).first(out.settledSize()));
    out.dropSettled();
  });
  write(out.bytes());
}

}  // namespace zandrop
