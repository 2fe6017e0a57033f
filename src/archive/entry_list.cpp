#include "archive/entry_list.h"

#include "archive/table_walk.h"

namespace zandrop {

namespace {

// The header right after entry's stored bytes, if the read window holds it.
std::optional<EntryHeader> peekEntryHeader(const Archive& archive, const ListedEntry& entry) {
  if (entry.offset < 0 || entry.header.storedSize < 0) return std::nullopt;
  const std::int64_t next = entry.offset + kEntryHeaderSize + entry.header.storedSize;
  const std::span<const std::byte> bytes = archive.peekAt(next, kEntryHeaderSize);
  if (bytes.empty()) return std::nullopt;
  return decodeEntryHeader(bytes.data());
}

}  // namespace

WalkEnd appendEntries(Archive& archive, std::vector<ListedEntry>& rows, const ListingHooks& hooks,
                      FollowingHeaders* following) {
  const std::size_t before = rows.size();
  // A table holds at most this many rows: no growing and copying on the way.
  rows.reserve(before + kSlotLimit);
  if (following) following->reserve(kSlotLimit);
  TableWalkSteps steps;
  if (hooks.progress) steps.perTurn = [&] { hooks.progress(rows.size() - before); };
  steps.stopRequested = hooks.stopRequested;
  steps.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    rows.push_back({slot, offset, readEntryHeader(archive, offset)});
    if (following) following->push_back(peekEntryHeader(archive, rows.back()));
  };
  return walkOffsetTable(archive, steps);
}

std::string rowId(std::size_t row, const ListedEntry& entry) {
  if (!entry.hidden()) return std::to_string(row + 1);
  return std::to_string(entry.slot + 1) + "_" + std::to_string(entry.hiddenIndex);
}

}  // namespace zandrop
