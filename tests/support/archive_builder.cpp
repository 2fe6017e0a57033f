/*
 * Collects table slots and entries in two separate lists and turns them into bytes only when
 * build() is called. Slots refer to entries by index, so entries can be shared, reordered or left
 * without a slot before any offset is known. build() and entryOffset() walk the entries in the
 * same order and must agree on the layout: table, leading bytes, then each entry's 10-byte header,
 * payload and trailing bytes. The free functions supply the little-endian fields and sample
 * payloads.
 */
#include "support/archive_builder.h"

#include <cstddef>
#include <vector>

#include "write/entry_packer.h"

namespace zandrop::test {

// Shifting makes the result independent of the host's byte order: 0x12345678 gives 78 56 34 12.
std::string le32(std::uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string le16(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

ArchiveBuilder& ArchiveBuilder::entry(std::string payload, std::uint16_t type,
                                      std::int32_t originalSize) {
  // Any negative size means the payload's own, and it has to be read before the payload is moved
  // away below.
  if (originalSize < 0) originalSize = static_cast<std::int32_t>(payload.size());
  entries_.push_back({std::move(payload), originalSize, type, 0, false, {}});
  slots_.push_back({Slot::kEntry, entries_.size() - 1, 0});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::entryWithStoredSize(std::string payload, std::int32_t storedSize) {
  auto size = static_cast<std::int32_t>(payload.size());
  // Only the header's stored size is false; build() still writes the whole payload, so later
  // offsets stay right.
  entries_.push_back({std::move(payload), size, 1, storedSize, true, {}});
  slots_.push_back({Slot::kEntry, entries_.size() - 1, 0});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::empty() {
  slots_.push_back({Slot::kEmpty, 0, 0});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::raw(std::uint32_t value) {
  slots_.push_back({Slot::kRaw, 0, value});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::stop() {
  // The value is left to build(), since later calls can still make the file longer.
  slots_.push_back({Slot::kStop, 0, 0});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::shared(std::size_t n) {
  // n counts entries, not slots: empty slots before it don't shift it.
  slots_.push_back({Slot::kEntry, n, 0});
  return *this;
}

// The bytes belong to the last entry and move with it under fileOrder(); those added before any
// entry stay right behind the table.
ArchiveBuilder& ArchiveBuilder::gap(std::string bytes) {
  (entries_.empty() ? leading_ : entries_.back().after) += bytes;
  return *this;
}

ArchiveBuilder& ArchiveBuilder::hidden(std::string payload, std::uint16_t type,
                                       std::int32_t originalSize) {
  // Stored as gap bytes, so it gets no index and is not counted by shared() or fileOrder().
  return gap(encodedEntry(payload, type, originalSize));
}

ArchiveBuilder& ArchiveBuilder::fileOrder(std::vector<std::size_t> order) {
  // Holds the entry index for each place in the file, so {1, 0} puts the second entry first. It
  // needs one index per entry.
  order_ = std::move(order);
  return *this;
}

std::string encodedEntry(const std::string& payload, std::uint16_t type,
                         std::int32_t originalSize) {
  if (originalSize < 0) originalSize = static_cast<std::int32_t>(payload.size());
  return le32(static_cast<std::uint32_t>(originalSize)) +
         le32(static_cast<std::uint32_t>(payload.size())) + le16(type) + payload;
}

std::int32_t ArchiveBuilder::entryOffset(std::size_t n) const {
  // Every slot takes 4 bytes, so adding one moves all entries. With two slots and "abc" first, the
  // entries start at 8 and 8 + 10 + 3 = 21.
  std::size_t offset = 4 * slots_.size() + leading_.size();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::size_t e = order_.empty() ? i : order_[i];
    if (e == n) break;
    offset += 10 + entries_[e].payload.size() + entries_[e].after.size();
  }
  return static_cast<std::int32_t>(offset);
}

std::string ArchiveBuilder::build() const {
  std::string body = leading_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& e = entries_[order_.empty() ? i : order_[i]];
    auto stored = e.useStoredSizeOverride ? e.storedSizeOverride
                                          : static_cast<std::int32_t>(e.payload.size());
    body += le32(static_cast<std::uint32_t>(e.originalSize));
    body += le32(static_cast<std::uint32_t>(stored));
    body += le16(e.entryType);
    body += e.payload;
    body += e.after;
  }
  // Known only once the body is complete, which is why the table is built after it.
  const auto fileSize = static_cast<std::uint32_t>(4 * slots_.size() + body.size());
  std::string table;
  for (const auto& slot : slots_) {
    switch (slot.kind) {
      case Slot::kEntry:
        table += le32(static_cast<std::uint32_t>(entryOffset(slot.entryIndex)));
        break;
      case Slot::kEmpty:
        table += le32(0);
        break;
      case Slot::kRaw:
        table += le32(slot.raw);
        break;
      case Slot::kStop:
        table += le32(fileSize);
        break;
    }
  }
  return table + body;
}

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // The fixed seed gives the same bytes on every run. The top byte is used because the low bits of
  // such a generator repeat quickly.
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::string makeWav(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  // 36 counts what follows the size field besides the samples: "WAVE" 4, the format chunk 24, the
  // data chunk's header 8. Two samples give 4 data bytes and a size of 40.
  std::string wav = "RIFF" + le32(36 + dataSize) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                    le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(dataSize);
  for (auto s : samples) wav += le16(static_cast<std::uint16_t>(s));
  return wav;
}

ArchiveBuilder entriesOfEveryKind() {
  // Eight slots make a 32-byte table, so the entries start at 32, 45, 60 and 72, and the stop slot
  // holds 101.
  ArchiveBuilder builder;
  builder.entry("abc", 7, 1000)
      .empty()
      .entry("hello", 65535, 5)
      .raw(0xFFFFFFF0)  // a negative offset: the header reads as zeros
      .entryWithStoredSize("xy", -5)
      .raw(0x7FFFFFF0)  // past the end: the header reads as zeros
      .stop()
      .entry("after the stop slot");
  return builder;
}

std::string asStored(std::string wav) {
  wav[0] = 'X';
  return wav;
}

std::string packedPayload(const std::string& original, std::uint16_t type) {
  const auto* first = reinterpret_cast<const std::byte*>(original.data());
  const std::vector<std::byte> packed = packBytes({first, original.size()}, type);
  // The length is passed along because packed bytes may contain zeros.
  return {reinterpret_cast<const char*>(packed.data()), packed.size()};
}

}  // namespace zandrop::test
