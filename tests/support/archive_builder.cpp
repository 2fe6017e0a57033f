#include "support/archive_builder.h"

namespace zandrop::test {

std::string Le32(std::uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string Le16(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

ArchiveBuilder& ArchiveBuilder::Entry(std::string payload, std::uint16_t type,
                                      std::int32_t originalSize) {
  if (originalSize < 0) originalSize = static_cast<std::int32_t>(payload.size());
  entries_.push_back({std::move(payload), originalSize, type, 0, false});
  slots_.push_back({Slot::kEntry, entries_.size() - 1, 0});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::EntryWithStoredSize(std::string payload,
                                                    std::int32_t storedSize) {
  auto size = static_cast<std::int32_t>(payload.size());
  entries_.push_back({std::move(payload), size, 1, storedSize, true});
  slots_.push_back({Slot::kEntry, entries_.size() - 1, 0});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Empty() {
  slots_.push_back({Slot::kEmpty, 0, 0});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Raw(std::uint32_t value) {
  slots_.push_back({Slot::kRaw, 0, value});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Stop() {
  slots_.push_back({Slot::kStop, 0, 0});
  return *this;
}

std::int32_t ArchiveBuilder::EntryOffset(std::size_t n) const {
  std::size_t offset = 4 * slots_.size();
  for (std::size_t i = 0; i < n; ++i) offset += 10 + entries_[i].Payload.size();
  return static_cast<std::int32_t>(offset);
}

std::string ArchiveBuilder::Build() const {
  std::string body;
  for (const auto& e : entries_) {
    auto stored = e.UseStoredSizeOverride ? e.StoredSizeOverride
                                          : static_cast<std::int32_t>(e.Payload.size());
    body += Le32(static_cast<std::uint32_t>(e.OriginalSize));
    body += Le32(static_cast<std::uint32_t>(stored));
    body += Le16(e.EntryType);
    body += e.Payload;
  }
  const auto fileSize = static_cast<std::uint32_t>(4 * slots_.size() + body.size());
  std::string table;
  for (const auto& slot : slots_) {
    switch (slot.kind) {
      case Slot::kEntry:
        table += Le32(static_cast<std::uint32_t>(EntryOffset(slot.entryIndex)));
        break;
      case Slot::kEmpty: table += Le32(0); break;
      case Slot::kRaw: table += Le32(slot.raw); break;
      case Slot::kStop: table += Le32(fileSize); break;
    }
  }
  return table + body;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::string MakeWav(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  std::string wav = "RIFF" + Le32(36 + dataSize) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(1) +
                    Le32(rate) + Le32(rate * 2) + Le16(2) + Le16(16) + "data" + Le32(dataSize);
  for (auto s : samples) wav += Le16(static_cast<std::uint16_t>(s));
  return wav;
}

}  // namespace zandrop::test
