// Checks the packed-stream codec of types 1 and 2. The input's first byte
// chooses what the rest stands for:
//  - even: a stream to unpack, with its type, original size and the sizes of
//    the pieces it is read in. Unpacking must make exactly the bytes a plain
//    in-memory reading of the format makes, or throw DamagedStream where that
//    reading fails, and the pieces must not change the outcome;
//  - odd: bytes to pack. The stream of either type and the smallest form
//    unpack back to them, and packing from an input read block by block
//    writes the same stream, of the size packedSizes works out.
// Anything else, a crash, a sanitizer report or another exception, is a
// finding and stops the run with __builtin_trap so that the fuzzer keeps the
// input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/unpack.h"
#include "write/entry_packer.h"

namespace {

using namespace zandrop;
using Bytes = std::span<const std::byte>;
using ByteVector = std::vector<std::byte>;

// Large enough for copies to reach across the unpacker's output buffer, yet
// a stream of a few KiB ends long before it: an early end is quick to find.
constexpr std::int64_t kMaxOriginalSize = 1024 * 1024;
constexpr std::size_t kStreamHeaderSize = 8;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "packed_stream_fuzzer: %s\n", what.c_str());
  __builtin_trap();
}

void expect(bool holds, const char* what) {
  if (!holds) finding(what);
}

// The format read the plain way, all in memory: appends the bytes stream
// makes to out and returns whether they reach originalSize before the stream
// ends or a copy reaches before the first byte.
bool plainUnpack(std::uint16_t type, std::size_t originalSize, Bytes stream, ByteVector& out) {
  std::size_t next = 0;
  const auto byteAt = [&](std::size_t at) { return std::to_integer<unsigned>(stream[at]); };
  while (out.size() < originalSize) {
    if (next >= stream.size()) return false;
    unsigned flags = byteAt(next++);
    for (int item = 0; item < 8 && out.size() < originalSize; ++item, flags >>= 1) {
      if (flags & 1) {
        if (next >= stream.size()) return false;
        out.push_back(stream[next++]);
        continue;
      }
      if (next + 2 > stream.size()) return false;
      const unsigned word = byteAt(next) | byteAt(next + 1) << 8;
      next += 2;
      const std::size_t distance = (word >> 4) + 1;
      if (distance > out.size()) return false;
      const std::size_t count = (word & 15) + type + 1;
      for (std::size_t i = 0; i < count && out.size() < originalSize; ++i)
        out.push_back(out[out.size() - distance]);
    }
  }
  return true;
}

struct Unpacked {
  ByteVector bytes;                   // everything handed to write
  std::optional<std::string> damage;  // DamagedStream's what(), if thrown
};

// Unpacks stream, handing it over in pieces of the sizes that pieceSizes
// cycles through; a size of 0 hands over as much as is asked for.
Unpacked unpackInPieces(std::uint16_t type, std::int64_t originalSize, Bytes stream,
                        Bytes pieceSizes) {
  Unpacked result;
  std::size_t next = 0;
  std::size_t piece = 0;
  const PackedRead read = [&](std::span<std::byte> out) {
    // An empty read would say that the stream has ended.
    expect(!out.empty(), "the unpacker asked for 0 stream bytes");
    std::size_t count = std::min(out.size(), stream.size() - next);
    if (!pieceSizes.empty()) {
      const auto size = std::to_integer<std::size_t>(pieceSizes[piece++ % pieceSizes.size()]);
      if (size != 0) count = std::min(count, size);
    }
    std::memcpy(out.data(), stream.data() + next, count);
    next += count;
    return count;
  };
  const UnpackedWrite write = [&](Bytes bytes) {
    result.bytes.insert(result.bytes.end(), bytes.begin(), bytes.end());
    // Checked as it goes, so that a runaway unpacker stops here.
    expect(std::ssize(result.bytes) <= std::max<std::int64_t>(originalSize, 0),
           "the unpacker wrote more than the original size");
  };
  try {
    unpackStream(type, originalSize, read, write);
  } catch (const DamagedStream& damage) {
    result.damage = damage.what();
  }
  return result;
}

// Layout: byte 0 (bit 1 chooses type 2 over 1; bits 2 and 3 both set make
// the size negative), bytes 1-3 the original size, bytes 4-7 the piece
// sizes, then the stream.
void checkUnpacking(Bytes input) {
  std::uint8_t header[kStreamHeaderSize] = {};
  std::memcpy(header, input.data(), std::min(input.size(), kStreamHeaderSize));
  const Bytes stream = input.subspan(std::min(input.size(), kStreamHeaderSize));
  const std::uint16_t type = header[0] & 2 ? 2 : 1;
  std::int64_t originalSize =
      (header[1] | header[2] << 8 | header[3] << 16) % (kMaxOriginalSize + 1);
  if ((header[0] & 12) == 12) originalSize = -originalSize - 1;

  const Unpacked inPieces =
      unpackInPieces(type, originalSize, stream, std::as_bytes(std::span(header).subspan(4)));
  const Unpacked atOnce = unpackInPieces(type, originalSize, stream, {});
  expect(inPieces.bytes == atOnce.bytes && inPieces.damage == atOnce.damage,
         "unpacking in pieces differs from unpacking at once");

  if (originalSize < 0) {
    expect(atOnce.damage && atOnce.bytes.empty(), "a negative original size was unpacked");
    return;
  }
  ByteVector plain;
  const bool sound = plainUnpack(type, static_cast<std::size_t>(originalSize), stream, plain);
  if (sound) {
    expect(!atOnce.damage, "a sound stream was refused as damaged");
    expect(atOnce.bytes == plain, "unpacked bytes differ from the format's");
  } else {
    expect(atOnce.damage.has_value(), "a damaged stream was unpacked");
    // Before it stops, the unpacker may hand over some of the bytes made.
    expect(atOnce.bytes.size() <= plain.size() &&
               std::equal(atOnce.bytes.begin(), atOnce.bytes.end(), plain.begin()),
           "bytes handed over before the damage differ from the format's");
  }
}

ByteVector unpackWhole(std::uint16_t type, std::size_t originalSize, Bytes stream) {
  const Unpacked unpacked =
      unpackInPieces(type, static_cast<std::int64_t>(originalSize), stream, {});
  if (unpacked.damage) finding("a packed stream unpacks as damaged: " + *unpacked.damage);
  return unpacked.bytes;
}

// Layout: byte 0 (bit 1 chooses type 2 over 1), then the bytes to pack.
// When all the input's bytes add up to a multiple of 256, the bytes to pack
// are repeated past the end of a packing block, by as many bytes again as
// they are, so that the parse crosses a block boundary with the window
// carried over. That takes about a second under the sanitizers, so it must
// stay rare: a flag in one byte would be kept by most mutations of an input
// that sets it, while a sum over every byte is not, and about one input in
// 256 crosses a block whatever the corpus holds. Every packer also sets up
// tables of over a megabyte, so each input packs only one type by itself.
void checkPacking(Bytes input) {
  const std::uint16_t type = std::to_integer<unsigned>(input[0]) & 2 ? 2 : 1;
  Bytes data = input.subspan(1);
  unsigned sum = 0;
  for (const std::byte b : input) sum += std::to_integer<unsigned>(b);
  ByteVector repeated;
  if (sum % 256 == 0 && !data.empty()) {
    while (repeated.size() < kPackBlockSize)
      repeated.insert(repeated.end(), data.begin(), data.end());
    repeated.insert(repeated.end(), data.begin(), data.end());
    data = repeated;
  }
  const auto readData = [&](std::int64_t offset, std::span<std::byte> out) {
    expect(offset >= 0 && offset + std::ssize(out) <= std::ssize(data),
           "the packer read outside its input");
    std::memcpy(out.data(), data.data() + offset, out.size());
  };

  const ByteVector packed = packBytes(data, type);
  expect(std::ranges::equal(unpackWhole(type, data.size(), packed), data),
         "a packed stream does not unpack to its bytes");
  ByteVector packedByBlocks;
  packInput(readData, std::ssize(data), type, [&](Bytes bytes) {
    packedByBlocks.insert(packedByBlocks.end(), bytes.begin(), bytes.end());
  });
  expect(packedByBlocks == packed, "packInput differs from packBytes");

  const PackedSizes sizes = packedSizes(readData, std::ssize(data));
  expect((type == 1 ? sizes.type1 : sizes.type2) == std::ssize(packed),
         "packedSizes differs from the size of the stream");

  const SmallestForm smallest = packSmallest(data);
  const std::int64_t fewest = std::min(sizes.type1, sizes.type2);
  if (smallest.type == 0) {
    expect(smallest.packed.empty() && std::ssize(data) <= fewest,
           "stored as it is although a packed stream is smaller");
    return;
  }
  expect(smallest.type == 1 || smallest.type == 2, "the smallest form has no packed type");
  expect(std::ssize(smallest.packed) == fewest && fewest < std::ssize(data),
         "the smallest form is not the smallest");
  // Of equal sizes the lower type is taken.
  expect(smallest.type == 1 || sizes.type2 < sizes.type1, "type 2 taken where type 1 is as small");
  if (smallest.type == type)
    expect(smallest.packed == packed, "the smallest form differs from packBytes");
  expect(std::ranges::equal(unpackWhole(smallest.type, data.size(), smallest.packed), data),
         "the smallest form does not unpack to its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Bytes input = std::as_bytes(std::span(data, size));
  try {
    if (data[0] % 2 == 0) {
      checkUnpacking(input);
    } else {
      checkPacking(input);
    }
  } catch (const std::exception& error) {
    finding(std::string("unexpected exception: ") + error.what());
  }
  return 0;
}
