#include "write/format_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/packed_format.h"
#include "archive/unpack.h"

namespace zandrop {

namespace {

// Enough of an entry's unpacked bytes for the chunk headers and the fmt
// chunk of any usual WAV file; a header further in reads as cut short, which
// leaves the entry unchecked rather than refused.
constexpr std::size_t kUnpackedHeadSize = 64 * 1024;

// A stop once the head is unpacked: the rest of the entry is not needed.
struct HeadComplete {};

// The first bytes the entry's packed stream makes; as many as it makes
// before it turns out damaged.
std::vector<std::byte> unpackedHead(Archive& archive, const ListedEntry& entry) {
  std::vector<std::byte> head;
  const std::int64_t streamStart = std::int64_t{entry.offset} + kEntryHeaderSize;
  const std::int64_t streamSize = std::max<std::int32_t>(entry.header.storedSize, 0);
  std::int64_t read = 0;
  try {
    unpackStream(
        entry.header.entryType, entry.header.originalSize,
        [&](std::span<std::byte> out) {
          const auto want =
              static_cast<std::size_t>(std::min<std::int64_t>(streamSize - read, std::ssize(out)));
          const std::size_t got = archive.readAt(streamStart + read, out.first(want));
          read += static_cast<std::int64_t>(got);
          return got;
        },
        [&](std::span<const std::byte> piece) {
          const std::size_t take = std::min(piece.size(), kUnpackedHeadSize - head.size());
          head.insert(head.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
          if (head.size() == kUnpackedHeadSize) throw HeadComplete{};
        });
  } catch (const HeadComplete&) {
  } catch (const DamagedStream&) {
  }
  return head;
}

// Reads through bytes, the first of them read as "R": a voice archive keeps
// another byte in its place.
std::size_t readAsWav(std::span<const std::byte> bytes, std::int64_t position,
                      std::span<std::byte> into) {
  if (position < 0 || position >= std::ssize(bytes)) return 0;
  const std::size_t count =
      std::min(into.size(), bytes.size() - static_cast<std::size_t>(position));
  std::memcpy(into.data(), bytes.data() + position, count);
  if (position == 0 && count > 0) into[0] = std::byte{'R'};
  return count;
}

// The entry as the archive holds it now, read as a WAV file.
WavReading readEntry(Archive& archive, const ListedEntry& entry, bool unpacked) {
  if (unpacked && isPackedType(entry.header.entryType)) {
    const std::vector<std::byte> head = unpackedHead(archive, entry);
    return readWav([&](std::int64_t position,
                       std::span<std::byte> into) { return readAsWav(head, position, into); },
                   std::max<std::int32_t>(entry.header.originalSize, 0));
  }
  const std::int64_t start = std::int64_t{entry.offset} + kEntryHeaderSize;
  // Stored bytes the archive does not hold are not there to read.
  const std::int64_t size = std::clamp<std::int64_t>(
      archive.size() - start, 0, std::max<std::int32_t>(entry.header.storedSize, 0));
  return readWav(
      [&](std::int64_t position, std::span<std::byte> into) -> std::size_t {
        if (position < 0 || position >= size) return 0;
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(size - position, std::ssize(into)));
        const std::size_t got = archive.readAt(start + position, into.first(want));
        if (position == 0 && got > 0) into[0] = std::byte{'R'};
        return got;
      },
      size);
}

}  // namespace

std::optional<FormatMismatch> checkFormat(Archive& archive, std::size_t row,
                                          const ListedEntry& entry, const std::string& file,
                                          bool unpacked) {
  const WavReading fileReading = readWavFile(file);
  if (!fileReading) return std::nullopt;
  const WavReading entryReading = readEntry(archive, entry, unpacked);
  if (!entryReading || fileReading.format->sameFormat(*entryReading.format)) return std::nullopt;
  return FormatMismatch{file, rowId(row, entry), *fileReading.format, *entryReading.format};
}

std::string formatMismatchText(const FormatMismatch& mismatch) {
  return mismatch.file + " is " + describeWavFormat(mismatch.fileFormat) + "; ID " +
         mismatch.rowId + " is " + describeWavFormat(mismatch.entryFormat) +
         ": the game would play it wrong";
}

}  // namespace zandrop
