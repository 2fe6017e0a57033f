/*
 * Turns text into packed streams and back for tests, by wrapping the program's own packer and
 * unpacker in strings. It also makes input for them: a stream without any compression, and
 * repeatable text that compresses well.
 */
#include "support/packed_text.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <span>

#include "archive/unpack.h"
#include "write/entry_packer.h"

namespace zandrop::test {

std::string packedText(const std::string& data, std::uint16_t type) {
  const auto packed = packBytes(std::as_bytes(std::span(data)), type);
  // Pointer and length together keep zero bytes inside the stream.
  return {reinterpret_cast<const char*>(packed.data()), packed.size()};
}

std::string unpackedText(std::uint16_t type, std::int32_t originalSize, const std::string& stream) {
  std::size_t next = 0;
  std::string out;
  unpackStream(
      type, originalSize,
      [&](std::span<std::byte> into) {
        // Never hands out more than is left: a 10-byte stream read through an 8-byte buffer gives
        // 8, then 2, then 0.
        const std::size_t count = std::min(into.size(), stream.size() - next);
        std::memcpy(into.data(), stream.data() + next, count);
        next += count;
        return count;
      },
      [&](std::span<const std::byte> bytes) {
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      });
  return out;
}

std::string literalStream(const std::string& data) {
  std::string stream;
  // Each group of up to eight literals follows a flag byte with all bits set, so 20 bytes become
  // 23. The last group may be shorter under the same flag byte.
  for (std::size_t i = 0; i < data.size(); i += 8) stream += '\xFF' + data.substr(i, 8);
  return stream;
}

std::string wordText(std::size_t size, unsigned seed) {
  static const char* const kWords[] = {"sun ",    "island ", "voice ",   "of ",         "the ",
                                       "walks\n", "a ",      "harbour ", "lighthouse ", "storm "};
  // The standard fixes this generator's sequence, so a seed gives the same text on every platform.
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % std::size(kWords)];
  // The loop stops at or past size, so the last word may be cut.
  text.resize(size);
  return text;
}

}  // namespace zandrop::test
