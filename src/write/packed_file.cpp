/*
 * Turns an input file into a packed entry, in memory or streamed depending on its size. A file of
 * up to one block is packed once and appended; for a larger one packedFileSize runs first, so that
 * the header has the stream's size before packInput produces the stream. Both passes read through
 * fileInput, so a replaced first byte is the same in each.
 */
#include "write/packed_file.h"

#include <limits>
#include <vector>

#include "archive/archive.h"
#include "base/failure.h"
#include "base/grouped_number.h"
#include "extract/copy_range.h"

namespace zandrop {

namespace {

constexpr std::int64_t kLargestEntrySize = std::numeric_limits<std::int32_t>::max();

Failure tooLargeForAnEntry(const std::string& path, const std::string& what, std::int64_t size) {
  return {FailureKind::SizeLimit, path + ": " + what + " " + groupedNumber(size) +
                                      " bytes, more than an entry's size can say (" +
                                      groupedNumber(kLargestEntrySize) + ")"};
}

// The whole file in memory, its first byte replaced when firstByte is set.
std::vector<std::byte> heldBytes(const InputFile& file, std::optional<std::byte> firstByte) {
  std::vector<std::byte> bytes(static_cast<std::size_t>(file.size()));
  readExactly(file.file(), 0, bytes);
  // An empty file has no first byte to replace and stays empty.
  if (firstByte && !bytes.empty()) bytes[0] = *firstByte;
  return bytes;
}

bool heldWhole(const InputFile& file) {
  return file.size() <= static_cast<std::int64_t>(kPackBlockSize);
}

}  // namespace

PackInput fileInput(const InputFile& file, std::optional<std::byte> firstByte,
                    const StopRequest& stopRequested) {
  // file is captured by reference and must outlive the returned reader; firstByte and
  // stopRequested are copied.
  return [&file, firstByte, stopRequested](std::int64_t offset, std::span<std::byte> out) {
    checkStop(stopRequested);
    readExactly(file.file(), offset, out);
    // Only a piece read from offset 0 starts with the file's first byte; later pieces stay as
    // read.
    if (firstByte && offset == 0 && !out.empty()) out[0] = *firstByte;
  };
}

void checkOriginalSize(const InputFile& file) {
  if (file.size() > kLargestEntrySize)
    throw tooLargeForAnEntry(file.path(), "it holds", file.size());
}

std::int64_t packedFileSize(const InputFile& file, std::uint16_t type,
                            std::optional<std::byte> firstByte, const StopRequest& stopRequested) {
  checkOriginalSize(file);
  std::int64_t size = 0;
  if (heldWhole(file)) {
    size = static_cast<std::int64_t>(packBytes(heldBytes(file, firstByte), type).size());
  } else {
    const PackedSizes sizes = packedSizes(fileInput(file, firstByte, stopRequested), file.size());
    // Any type but 1 gets the size for type 2, so type must be 1 or 2 here.
    size = type == 1 ? sizes.type1 : sizes.type2;
  }
  // A stream can outgrow its file: 2,000,000,000 bytes written all as literals, at 9 bits each,
  // take 2,250,000,000 bytes, past the limit that the file itself met.
  if (size > kLargestEntrySize) throw tooLargeForAnEntry(file.path(), "it packs into", size);
  return size;
}

void addPackedFile(LayoutWriter& writer, const InputFile& file, std::uint16_t type,
                   std::optional<std::byte> firstByte, std::int64_t storedSize,
                   const StopRequest& stopRequested) {
  // Both casts rely on packedFileSize having held the two sizes to the 32-bit limit.
  const EntryHeader header{static_cast<std::int32_t>(file.size()),
                           static_cast<std::int32_t>(storedSize), type};
  writer.addProducedEntry(header, [&](const LayoutWriter::StoredPiece& piece) {
    packInput(fileInput(file, firstByte, stopRequested), file.size(), type, piece);
  });
}

void addPackedFile(LayoutWriter& writer, const InputFile& file, std::uint16_t type,
                   std::optional<std::byte> firstByte, const StopRequest& stopRequested) {
  // Must come before the header's cast of the file size to 32 bits.
  checkOriginalSize(file);
  if (!heldWhole(file)) {
    addPackedFile(writer, file, type, firstByte,
                  packedFileSize(file, type, firstByte, stopRequested), stopRequested);
    return;
  }
  const std::vector<std::byte> packed = packBytes(heldBytes(file, firstByte), type);
  // The stored size is left at 0, as the finished stream is handed over with the header.
  writer.addEntry({static_cast<std::int32_t>(file.size()), 0, type}, packed);
}

}  // namespace zandrop
