/*
 * Expands a packed entry by lending unpackStream two callbacks, one feeding it archive bytes and
 * one passing its output on, with the read position and lead-byte state kept between calls.
 */
#include "extract/unpacked_copy.h"

#include <algorithm>

#include "archive/unpack.h"
#include "base/failure.h"
#include "extract/copy_range.h"

namespace zandrop {

void writeUnpacked(const platform::File& file, const EntryPayload& payload, OutputFile& out,
                   const std::string& entryName) {
  std::int64_t next = payload.sourceOffset;
  const std::int64_t end = payload.sourceOffset + payload.copyCount;
  bool leadWritten = !payload.leadByte;
  const PackedRead read = [&](std::span<std::byte> into) {
    // Clamped to the packed stream: with 10 bytes left and room for 64, count is 10, then 0.
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(end - next, std::ssize(into)));
    readExactly(file, next, into.first(count));
    next += static_cast<std::int64_t>(count);
    return count;
  };
  const UnpackedWrite write = [&](std::span<const std::byte> bytes) {
    // An empty first piece leaves the lead pending; a 5-byte one goes out as the lead plus 4
    // bytes.
    if (!leadWritten && !bytes.empty()) {
      const std::byte lead[1] = {*payload.leadByte};
      out.write(std::span<const std::byte>(lead), bytes.subspan(1));
      leadWritten = true;
      return;
    }
    out.write(bytes);
  };
  try {
    unpackStream(payload.packedType, payload.originalSize, read, write);
  } catch (const DamagedStream& damage) {
    throw cannotUnpackEntry(entryName, damage.what());
  }
}

}  // namespace zandrop
