#include "archive/archive_layout.h"

#include <algorithm>
#include <numeric>

#include "archive/layout.h"

namespace zandrop {

namespace {

// The slot after the last entry slot that holds the file's size: where a walk
// that ended at its stop slot stopped.
std::uint32_t findStopSlot(Archive& archive, const std::vector<ListedEntry>& tableRows) {
  std::uint32_t slot = tableRows.empty() ? 0 : tableRows.back().slot + 1u;
  while (slot + 1 < kSlotLimit &&
         readSlot(archive, static_cast<std::uint16_t>(slot)) != archive.size())
    ++slot;
  return slot;
}

// Whether a header may start a chain of hidden entries: what an entry the
// game wrote looks like, so that leftover bytes are rarely taken for one.
bool plausibleHiddenHeader(const EntryHeader& header) {
  if (header.originalSize < 1 || header.storedSize < 1 || header.entryType > 2) return false;
  return header.entryType != 0 || header.originalSize == header.storedSize;
}

// The hidden entries in [from, to), when the whole range reads as a chain of
// them ending exactly at to; nothing otherwise. At most limit entries.
std::vector<ListedEntry> readHiddenChain(Archive& archive, std::int64_t from, std::int64_t to,
                                         std::uint16_t slot, std::size_t limit) {
  std::vector<ListedEntry> chain;
  for (std::int64_t pos = from; pos < to;) {
    if (chain.size() == limit || pos + kEntryHeaderSize > to) return {};
    const EntryHeader header = readEntryHeader(archive, static_cast<std::int32_t>(pos));
    if (!plausibleHiddenHeader(header)) return {};
    const std::int64_t end = pos + kEntryHeaderSize + header.storedSize;
    if (end > to) return {};
    chain.push_back({slot, static_cast<std::int32_t>(pos), header,
                     static_cast<std::uint32_t>(chain.size() + 1)});
    pos = end;
  }
  return chain;
}

// What is wrong with an entry's own bytes, if anything; its end follows.
std::optional<std::string> entryDamage(const ListedEntry& entry, std::int64_t fileSize) {
  const std::int64_t storedSize = entry.header.storedSize;
  if (storedSize < 0) return "its stored size " + std::to_string(storedSize) + " is negative";
  if (entry.offset + kEntryHeaderSize + storedSize > fileSize)
    return "its " + std::to_string(storedSize) + " stored bytes run past the end of the file";
  return std::nullopt;
}

// Groups the table rows by entry, in file order.
std::vector<PlacedEntry> groupByOffset(const std::vector<ListedEntry>& rows, std::size_t count) {
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return rows[a].offset < rows[b].offset;
  });
  std::vector<PlacedEntry> entries;
  for (const std::uint32_t row : order) {
    if (entries.empty() || entries.back().offset != rows[row].offset)
      entries.push_back({rows[row].offset, 0, 0, {}, 0, 0, std::nullopt});
    entries.back().tableRows.push_back(row);
  }
  return entries;
}

// Sets where each entry ends; returns why the file cannot be rewritten
// keeping every byte, if it cannot.
std::optional<std::string> measureEntries(ArchiveLayout& layout) {
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    PlacedEntry& entry = layout.entries[i];
    const std::uint32_t row = entry.tableRows.front();
    const ListedEntry& listed = layout.rows[row];
    const auto name = [&] { return describeRow(row, listed) + ": its entry"; };
    if (entry.offset < 0 || entry.offset + kEntryHeaderSize > layout.fileSize)
      return name() + " header at offset " + std::to_string(entry.offset) +
             " is not inside the file";
    if (entry.offset < layout.tableSize)
      return name() + " at offset " + std::to_string(entry.offset) +
             " lies inside the offset table, which ends at " + std::to_string(layout.tableSize);
    entry.gapEnd = i + 1 < layout.entries.size() ? layout.entries[i + 1].offset : layout.fileSize;
    // A damaged entry's own bytes are all those up to the next entry.
    entry.damage = entryDamage(listed, layout.fileSize);
    entry.end = entry.offset + kEntryHeaderSize + listed.header.storedSize;
    if (entry.damage) {
      entry.end = entry.gapEnd;
    } else if (entry.end > entry.gapEnd) {
      const std::uint32_t next = layout.entries[i + 1].tableRows.front();
      return name() + " at offset " + std::to_string(entry.offset) + " overlaps the entry of " +
             describeRow(next, layout.rows[next]) + " at offset " +
             std::to_string(layout.entries[i + 1].offset);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string describeRow(std::size_t row, const ListedEntry& entry) {
  if (entry.hidden())
    return "row " + std::to_string(row) + " (hidden entry " + rowId(row, entry) + ")";
  return "row " + std::to_string(row) + " (slot " + std::to_string(entry.slot) + ")";
}

void placeEntries(Archive& archive, ArchiveLayout& layout) {
  layout.tableRowCount = layout.rows.size();
  layout.fileSize = archive.size();
  if (layout.end != WalkEnd::StopSlot) {
    if (layout.end == WalkEnd::SlotsRanOut)
      layout.unkeepable = "no end of the offset table among its first 65,536 slots";
    return;
  }
  layout.tableSize = kSlotSize * (findStopSlot(archive, layout.rows) + std::int64_t{1});
  layout.entries = groupByOffset(layout.rows, layout.tableRowCount);
  // A file that ends inside its stop slot (an empty file, whose slot 0 reads
  // as its size 0) has no whole table to keep.
  if (layout.tableSize > layout.fileSize) {
    layout.unkeepable = "its offset table runs past the end of the file";
    return;
  }
  layout.unkeepable = measureEntries(layout);
  if (layout.unkeepable) return;

  for (PlacedEntry& entry : layout.entries) {
    if (entry.damage || entry.end == entry.gapEnd) continue;
    const std::size_t room = kHiddenRowLimit - (layout.rows.size() - layout.tableRowCount);
    const std::uint16_t slot = layout.rows[entry.tableRows.front()].slot;
    std::vector<ListedEntry> chain = readHiddenChain(archive, entry.end, entry.gapEnd, slot, room);
    if (chain.empty()) continue;
    entry.firstHiddenRow = static_cast<std::uint32_t>(layout.rows.size());
    entry.hiddenCount = static_cast<std::uint32_t>(chain.size());
    layout.rows.insert(layout.rows.end(), chain.begin(), chain.end());
  }
}

ArchiveLayout readLayout(Archive& archive, const ListingHooks& hooks) {
  ArchiveLayout layout;
  layout.end = appendEntries(archive, layout.rows, hooks);
  placeEntries(archive, layout);
  return layout;
}

void appendHiddenRows(Archive& archive, std::vector<ListedEntry>& rows, WalkEnd end) {
  ArchiveLayout layout;
  layout.rows = std::move(rows);
  layout.end = end;
  placeEntries(archive, layout);
  rows = std::move(layout.rows);
}

std::vector<ListedEntry> listEntries(Archive& archive, const std::function<bool()>& stopRequested) {
  return readLayout(archive, {stopRequested, {}}).rows;
}

}  // namespace zandrop
