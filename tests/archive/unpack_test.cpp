/*
 * Feeds small packed streams to unpackStream and compares the result, or the text of the damage,
 * with a written-out expectation. A stream is a run of blocks: a flag byte, then up to eight
 * items, where a set bit, lowest first, means a literal byte and a clear bit a two-byte copy word.
 * The helper unpacked joins both callbacks to strings, so that good and damaged streams share one
 * table.
 */
#include "archive/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace zandrop::test {
namespace {

std::string bytesText(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text += static_cast<char>(value);
  return text;
}

// A copy word: distance back and length code.
std::string copyWord(int distance, int lengthCode) {
  // Distances 1 to 4096 are kept as 0 to 4095 in the upper 12 bits, the length code in the lower
  // four, low byte first: copyWord(2, 3) is 0x0013, the bytes 13 00.
  const int word = (distance - 1) << 4 | lengthCode;
  return bytesText({word & 0xff, word >> 8});
}

// The original bytes of stream, read piece bytes at a time; the damage's
// text instead when it is damaged.
std::string unpacked(std::uint16_t type, std::int64_t originalSize, const std::string& stream,
                     std::size_t piece) {
  std::size_t next = 0;
  std::string out;
  try {
    unpackStream(
        type, originalSize,
        [&](std::span<std::byte> into) {
          // The count falls to 0 once the stream is used up, which is how unpackStream learns that
          // the packed bytes have ended.
          const std::size_t count = std::min({piece, into.size(), stream.size() - next});
          std::memcpy(into.data(), stream.data() + next, count);
          next += count;
          return count;
        },
        [&](std::span<const std::byte> bytes) {
          out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        });
  } catch (const DamagedStream& damage) {
    return std::string("damaged: ") + damage.what();
  }
  return out;
}

TEST(UnpackTest, StreamsGiveTheirOriginalBytes) {
  // 4,096 literals, then a copy from the first of them.
  std::string farStream;
  std::string farOriginal;
  for (int i = 0; i < 4096; ++i) {
    if (i % 8 == 0) farStream += '\xff';
    // i * 7 alone repeats every 256 bytes; i / 256 shifts each run, so that a copy from a wrong
    // multiple of 256 back gives other bytes.
    farStream += static_cast<char>(i * 7 + i / 256);
    farOriginal += static_cast<char>(i * 7 + i / 256);
  }
  // The 4,096 literals fill 512 blocks exactly, so the 0x00 is the flag byte of a new block whose
  // first item is a copy.
  const std::string farType1 = farStream + bytesText({0x00}) + copyWord(4096, 15);
  const std::string farType2 = farStream + bytesText({0x00}) + copyWord(4096, 0);

  struct Case {
    const char* what;
    std::uint16_t type;
    std::int64_t originalSize;
    std::string stream;
    std::string original;
  };
  // A copy's length is its code plus 2 in type 1 and plus 3 in type 2: "ab" with copyWord(2, 3) in
  // type 1 adds five bytes. Literals are split after an escape because \x takes in all hex digits
  // that follow, and a, b and c are such digits.
  const std::vector<Case> cases = {
      {"literals, the block's last bits unused", 1, 3,
       "\x07"
       "abc",
       "abc"},
      {"a full block of literals, then another", 2, 9,
       "\xff"
       "abcdefgh"
       "\x01"
       "i",
       "abcdefghi"},
      {"the original size ends inside a block", 1, 2,
       "\xff"
       "abcdefgh",
       "ab"},
      {"an overlapping copy repeats what it writes", 1, 7,
       "\x03"
       "ab" +
           copyWord(2, 3),
       "abababa"},
      {"the original size ends inside a copy", 2, 4,
       "\x01"
       "a" +
           copyWord(1, 15),
       "aaaa"},
      {"type 1's shortest copy, nearest distance", 1, 3,
       "\x01"
       "x" +
           copyWord(1, 0),
       "xxx"},
      {"type 1's longest copy", 1, 18,
       "\x01"
       "x" +
           copyWord(1, 15),
       std::string(18, 'x')},
      {"type 2's shortest copy", 2, 4,
       "\x01"
       "x" +
           copyWord(1, 0),
       "xxxx"},
      {"type 2's longest copy", 2, 19,
       "\x01"
       "x" +
           copyWord(1, 15),
       std::string(19, 'x')},
      {"type 1's farthest distance", 1, 4096 + 17, farType1,
       farOriginal + farOriginal.substr(0, 17)},
      {"type 2's farthest distance", 2, 4096 + 3, farType2, farOriginal + farOriginal.substr(0, 3)},
      {"nothing to make", 1, 0, "", ""},
      {"bytes after the last needed are ignored", 1, 1, bytesText({1, 'a', 'b', 0, 0}), "a"},
      {"an empty stream", 1, 1, "",
       "damaged: its packed bytes end after 0 of its 1 original bytes"},
      {"a block without its item", 2, 2,
       "\x01"
       "a",
       "damaged: its packed bytes end after 1 of its 2 original bytes"},
      {"a copy word cut short", 1, 5,
       "\x01"
       "a\x02",
       "damaged: its packed bytes end after 1 of its 5 original bytes"},
      {"a copy before the first byte", 1, 3, bytesText({0}) + copyWord(1, 0),
       "damaged: a copy at original byte 0 reaches 1 bytes back, before the first"},
      {"a copy farther back than what was made", 2, 9,
       "\x03"
       "ab" +
           copyWord(3, 0),
       "damaged: a copy at original byte 2 reaches 3 bytes back, before the first"},
      {"a negative original size", 1, -1, "", "damaged: its original size -1 is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pieces of one byte split copy words between reads; the largest is longer than any stream
    // here.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20})
      EXPECT_EQ(unpacked(c.type, c.originalSize, c.stream, piece), c.original) << piece;
  }
}

// Output longer than the pieces it is handed on in, with copies that reach
// across a hand-over.
TEST(UnpackTest, LongOutputComesWholeAcrossPieces) {
  const std::int64_t size = 3 * 1024 * 1024 + 5;
  std::string stream =
      "\x01"
      "z";
  for (int i = 0; i < 7; ++i) stream += copyWord(1, 15);
  // The first block makes 1 + 7 * 18 = 127 bytes and each later one 144, until size is covered;
  // the surplus is not output.
  for (std::int64_t made = 1 + 7 * 18; made < size; made += 8 * 18) {
    stream += '\0';
    for (int i = 0; i < 8; ++i) stream += copyWord(1, 15);
  }
  const std::string original = unpacked(2, size, stream, 4096);
  EXPECT_EQ(original.size(), static_cast<std::size_t>(size));
  // Each copy takes the byte just before it, so a wrong byte at a hand-over would spread to what
  // follows.
  EXPECT_EQ(original.find_first_not_of('z'), std::string::npos);
}

}  // namespace
}  // namespace zandrop::test
