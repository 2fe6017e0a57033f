#include "write/payload_hash.h"

#include <xxhash.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "archive/unpack.h"
#include "base/failure.h"
#include "extract/copy_range.h"

namespace zandrop {

namespace {

struct StateDeleter {
  void operator()(XXH3_state_t* state) const noexcept { XXH3_freeState(state); }
};

class Hasher {
 public:
  Hasher() : state_(XXH3_createState()) {
    if (!state_ || XXH3_64bits_reset(state_.get()) != XXH_OK) throw outOfMemoryWhileExpanding();
  }
  void add(std::span<const std::byte> bytes) {
    XXH3_64bits_update(state_.get(), bytes.data(), bytes.size());
  }
  std::uint64_t digest() const { return XXH3_64bits_digest(state_.get()); }

 private:
  std::unique_ptr<XXH3_state_t, StateDeleter> state_;
};

constexpr std::int64_t kPiece = 256 * 1024;

void addStored(Hasher& hasher, const platform::File& archive, const EntryPayload& payload) {
  if (payload.leadByte) hasher.add(std::span(&*payload.leadByte, 1));
  std::vector<std::byte> piece(
      static_cast<std::size_t>(std::clamp<std::int64_t>(payload.copyCount, 0, kPiece)));
  for (std::int64_t done = 0; done < payload.copyCount;) {
    const auto want = static_cast<std::size_t>(std::min(payload.copyCount - done, kPiece));
    readExactly(archive, payload.sourceOffset + done, std::span(piece.data(), want));
    hasher.add(std::span(piece.data(), want));
    done += static_cast<std::int64_t>(want);
  }
}

void addUnpacked(Hasher& hasher, const platform::File& archive, const EntryPayload& payload,
                 const std::string& entryName) {
  std::int64_t next = payload.sourceOffset;
  const std::int64_t end = payload.sourceOffset + payload.copyCount;
  bool leadDone = !payload.leadByte;
  const PackedRead read = [&](std::span<std::byte> into) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(end - next, std::ssize(into)));
    readExactly(archive, next, into.first(count));
    next += static_cast<std::int64_t>(count);
    return count;
  };
  const UnpackedWrite write = [&](std::span<const std::byte> bytes) {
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
    throw cannotUnpackEntry(entryName, damage.what());
  }
}

}  // namespace

std::uint64_t hashPayload(const platform::File& archive, const EntryPayload& payload,
                          const std::string& entryName) {
  Hasher hasher;
  if (payload.unpacked())
    addUnpacked(hasher, archive, payload, entryName);
  else
    addStored(hasher, archive, payload);
  return hasher.digest();
}

}  // namespace zandrop
