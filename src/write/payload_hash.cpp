/*
 * Hashes an entry's payload piece by piece, either straight from the archive or through the
 * unpacker, whose read and write callbacks feed one running hash, so the order of the add calls
 * decides the digest.
 */
#include "write/payload_hash.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "archive/unpack.h"
#include "base/failure.h"
#include "extract/copy_range.h"
#include "write/content_hash.h"

namespace zandrop {

namespace {

void addStored(ContentHasher& hasher, const platform::File& archive, const EntryPayload& payload) {
  if (payload.leadByte) hasher.add(std::span(&*payload.leadByte, 1));
  hasher.addFileBytes(archive, payload.sourceOffset, payload.copyCount);
}

void addUnpacked(ContentHasher& hasher, const platform::File& archive, const EntryPayload& payload,
                 const std::string& entryName) {
  std::int64_t next = payload.sourceOffset;
  const std::int64_t end = payload.sourceOffset + payload.copyCount;
  bool leadDone = !payload.leadByte;
  const PackedRead read = [&](std::span<std::byte> into) {
    // Capped at the payload's end, so bytes that follow it never reach the unpacker: with 10 bytes
    // left and room for 4, the reads give 4, 4, 2, then 0.
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(end - next, std::ssize(into)));
    readExactly(archive, next, into.first(count));
    next += static_cast<std::int64_t>(count);
    return count;
  };
  const UnpackedWrite write = [&](std::span<const std::byte> bytes) {
    // An empty piece has no first byte to replace, so the lead byte waits: pieces of 0, 4 and 4
    // bytes add nothing, then the lead byte and 3 bytes, then 4.
    if (!leadDone && !bytes.empty()) {
      hasher.add(std::span(&*payload.leadByte, 1));
      bytes = bytes.subspan(1);
      leadDone = true;
    }
    hasher.add(bytes);
  };
  try {
    unpackStream(payload.packedType, payload.originalSize, read, write);
  } catch (const DamagedStream& damage) {
    // unpackStream is not given the entry's name, so it is added here.
    throw cannotUnpackEntry(entryName, damage.what());
  }
}

}  // namespace

std::uint64_t hashPayload(const platform::File& archive, const EntryPayload& payload,
                          const std::string& entryName) {
  ContentHasher hasher;
  if (payload.unpacked())
    addUnpacked(hasher, archive, payload, entryName);
  else
    addStored(hasher, archive, payload);
  return hasher.digest();
}

}  // namespace zandrop
