/*
 * Puts sample data and short random inputs through the packer and judges the streams in three
 * ways: unpacking returns the input, packing by pieces agrees with packing in memory, and no
 * shorter stream exists. sampleData feeds the first two tests. The third makes its own small
 * inputs, because smallestBySearch tries every item at every position and would take far too long
 * on large ones. The random generators start from fixed seeds, so a failing case comes back on the
 * next run.
 */
#include "write/entry_packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "archive/packed_format.h"
#include "archive/unpack.h"

namespace zandrop::test {
namespace {

using Bytes = std::vector<std::byte>;

Bytes bytesOf(const std::string& text) {
  Bytes bytes(text.size());
  std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

// Runs unpackStream with two callbacks: one hands over the stream's next bytes, the other collects
// what was unpacked. A request for more than is left gets a short count, and 0 once the stream is
// used up.
Bytes unpackAll(std::uint16_t type, std::size_t originalSize, const Bytes& stream) {
  std::size_t next = 0;
  Bytes out;
  unpackStream(
      type, static_cast<std::int64_t>(originalSize),
      [&](std::span<std::byte> into) {
        const std::size_t count = std::min(into.size(), stream.size() - next);
        std::memcpy(into.data(), stream.data() + next, count);
        next += count;
        return count;
      },
      [&](std::span<const std::byte> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); });
  return out;
}

// Values stay below alphabet, which must not be 0; a small alphabet makes repeats common. The
// generator comes by reference, so an extra draw before a call changes the data it makes.
Bytes randomBytes(std::size_t size, unsigned alphabet, std::mt19937& random) {
  Bytes bytes(size);
  for (std::byte& b : bytes) b = std::byte(random() % alphabet);
  return bytes;
}

// Kinds of data a game archive holds.
std::vector<std::pair<const char*, Bytes>> sampleData() {
  std::mt19937 random(7);
  std::string text;
  const char* words[] = {"the ", "voice ", "of ", "a ", "twinsen ", "island ", "walks\n", "sun "};
  while (text.size() < 100000) text += words[random() % 8];
  Bytes table;  // rows of a picture: runs and gradients
  // The largest value is 6 * 30 + 2 = 182, which fits a byte. At x = 40, y = 20 the sum is 2 + 2 =
  // 4, giving 4 * 30 + 40 % 3 = 121.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) table.push_back(std::byte((x / 16 + y / 8) % 7 * 30 + (x % 3)));
  return {{"empty", {}},
          {"one byte", bytesOf("x")},
          {"text", bytesOf(text)},
          {"zeros", Bytes(70000)},
          {"random bytes", randomBytes(50000, 256, random)},
          {"an image-like table", table},
          {"more than a block", bytesOf(std::string(kPackBlockSize * 2 / text.size() + 1, '.') +
                                        text + text + text + text + text + text)}};
}

TEST(EntryPackerTest, UnpackingGivesTheBytesBack) {
  for (const auto& [what, data] : sampleData()) {
    SCOPED_TRACE(what);
    for (const std::uint16_t type : {1, 2}) {
      const Bytes packed = packBytes(data, type);
      EXPECT_EQ(unpackAll(type, data.size(), packed), data) << "type " << type;
    }
    const SmallestForm smallest = packSmallest(data);
    // A tie goes to storing, since a packed form must be strictly smaller than the data. The empty
    // sample therefore has to end up here.
    if (smallest.type == 0) {
      EXPECT_TRUE(smallest.packed.empty());
      EXPECT_LE(data.size(), packBytes(data, 1).size());
      EXPECT_LE(data.size(), packBytes(data, 2).size());
    } else {
      EXPECT_EQ(smallest.packed, packBytes(data, smallest.type));
      EXPECT_EQ(unpackAll(smallest.type, data.size(), smallest.packed), data);
      EXPECT_LT(smallest.packed.size(), data.size());
      // 3 - type is the other packed type: 1 gives 2, and 2 gives 1.
      EXPECT_LE(smallest.packed.size(), packBytes(data, 3 - smallest.type).size());
    }
  }
}

// Packing piece by piece gives the stream packing in memory gives, and the
// sizes it announces first.
TEST(EntryPackerTest, PackingByPiecesMatchesPackingInMemory) {
  for (const auto& [what, data] : sampleData()) {
    SCOPED_TRACE(what);
    // The result depends on the offset alone, so packedSizes and both packInput calls can read the
    // same data again.
    const PackInput read = [&](std::int64_t offset, std::span<std::byte> out) {
      std::memcpy(out.data(), data.data() + offset, out.size());
    };
    const auto size = static_cast<std::int64_t>(data.size());
    const PackedSizes sizes = packedSizes(read, size);
    for (const std::uint16_t type : {1, 2}) {
      Bytes streamed;
      packInput(read, size, type, [&](std::span<const std::byte> bytes) {
        streamed.insert(streamed.end(), bytes.begin(), bytes.end());
      });
      EXPECT_EQ(streamed, packBytes(data, type)) << "type " << type;
      EXPECT_EQ(static_cast<std::int64_t>(streamed.size()), type == 1 ? sizes.type1 : sizes.type2);
    }
  }
}

// The smallest stream of data as type, by trying every item at every
// position: each literal, and each copy of every distance and length code,
// checked by making its bytes one at a time as unpacking does. The stream's
// size is its items' bits rounded up to bytes.
std::size_t smallestBySearch(const Bytes& data, std::uint16_t type) {
  const std::size_t n = data.size();
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  // Each item moves forward by at least one byte, so bits[p] is final once the loop reaches p.
  std::vector<std::size_t> bits(n + 1, kNone);  // fewest bits to make data[0, p)
  bits[0] = 0;
  for (std::size_t p = 0; p < n; ++p) {
    if (bits[p] == kNone) continue;
    // A literal costs 9 bits and a copy 17 at any length, so a copy of 2 bytes already beats two
    // literals at 18.
    bits[p + 1] = std::min(bits[p + 1], bits[p] + 9);
    for (std::size_t distance = 1; distance <= std::min<std::size_t>(p, kPackedWindow);
         ++distance) {
      for (int code = 0; code < 16; ++code) {
        // Codes 0 to 15 give lengths 2 to 17 for type 1 and 3 to 18 for type 2. Near the end the
        // length is cut: with 5 bytes left, code 15 makes 5.
        const std::size_t length = std::min<std::size_t>(code + type + 1, n - p);
        Bytes made(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(p));
        // The source is counted from the growing end, so a copy may overlap itself: at distance 1
        // each new byte repeats the one just made.
        for (std::size_t i = 0; i < length; ++i) made.push_back(made[made.size() - distance]);
        if (std::equal(made.begin() + static_cast<std::ptrdiff_t>(p), made.end(),
                       data.begin() + static_cast<std::ptrdiff_t>(p)))
          bits[p + length] = std::min(bits[p + length], bits[p] + 17);
      }
    }
  }
  return (bits[n] + 7) / 8;
}

TEST(EntryPackerTest, StreamsAreTheSmallestTheFormatAllows) {
  std::mt19937 random(2026);
  for (int round = 0; round < 400; ++round) {
    const std::size_t size = random() % 48;
    const Bytes data = randomBytes(size, 2 + random() % 3, random);
    for (const std::uint16_t type : {1, 2}) {
      const Bytes packed = packBytes(data, type);
      ASSERT_EQ(packed.size(), smallestBySearch(data, type))
          << "type " << type << ", round " << round << ", " << size << " bytes";
      ASSERT_EQ(unpackAll(type, data.size(), packed), data);
    }
  }
}

}  // namespace
}  // namespace zandrop::test
