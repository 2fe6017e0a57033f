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

// The header at pos, read by itself: the read window, which the walk of the
// table filled from an entry on, would otherwise be refilled for 10 bytes.
EntryHeader readHeaderDirectly(const Archive& archive, std::int32_t pos) {
  std::byte bytes[kEntryHeaderSize] = {};
  archive.file().readAt(pos, bytes);  // a short read leaves zeros: no chain
  return decodeEntryHeader(bytes);
}

// Whether a header may start a chain of hidden entries: what an entry the
// game wrote looks like, so that leftover bytes are rarely taken for one.
bool plausibleHiddenHeader(const EntryHeader& header) {
  if (header.originalSize < 1 || header.storedSize < 1 || header.entryType > 2) return false;
  return header.entryType != 0 || header.originalSize == header.storedSize;
}

// Appends to rows the hidden entries in [from, to) when the whole range reads
// as a chain of them ending exactly at to, at most limit of them; appends
// nothing otherwise. first is the header at from, when the walk saw it.
// Returns how many were appended.
std::uint32_t appendHiddenChain(const Archive& archive, std::int32_t from, std::int32_t to,
                                std::optional<EntryHeader> first, std::uint16_t slot,
                                std::size_t limit, std::vector<ListedEntry>& rows) {
  const std::size_t before = rows.size();
  std::uint32_t count = 0;
  for (std::int32_t pos = from; pos < to;) {
    const EntryHeader header = first ? *first : readHeaderDirectly(archive, pos);
    first.reset();
    const std::int64_t end = pos + kEntryHeaderSize + std::int64_t{header.storedSize};
    if (count == limit || pos + kEntryHeaderSize > to || !plausibleHiddenHeader(header) ||
        end > to) {
      rows.resize(before);
      return 0;
    }
    rows.push_back({slot, pos, header, ++count});
    pos = static_cast<std::int32_t>(end);
  }
  return count;
}

// What is wrong with an entry's own bytes, if anything.
std::optional<std::string> entryDamage(const ListedEntry& entry, std::int64_t fileSize) {
  const std::int64_t storedSize = entry.header.storedSize;
  if (storedSize < 0) return "its stored size " + std::to_string(storedSize) + " is negative";
  if (entry.offset + kEntryHeaderSize + storedSize > fileSize)
    return "its " + std::to_string(storedSize) + " stored bytes run past the end of the file";
  return std::nullopt;
}

// Groups the table rows by entry, in file order.
void groupByOffset(ArchiveLayout& layout) {
  const auto& rows = layout.rows;
  std::vector<std::uint32_t>& order = layout.rowsInFileOrder;
  order.resize(layout.tableRowCount);
  std::iota(order.begin(), order.end(), 0u);
  // Rows are mostly in file order already; a stable sort keeps slot order
  // among the rows of one entry.
  if (!std::is_sorted(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return rows[a].offset < rows[b].offset;
      }))
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return rows[a].offset < rows[b].offset;
    });
  layout.entries.reserve(order.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    if (layout.entries.empty() || layout.entries.back().offset != rows[order[i]].offset)
      layout.entries.push_back({rows[order[i]].offset, 0, 0, i, 0, 0, 0, false});
    ++layout.entries.back().sharingCount;
  }
}

// Sets where each entry ends; returns why the file cannot be rewritten
// keeping every byte, if it cannot.
std::optional<std::string> measureEntries(ArchiveLayout& layout) {
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    PlacedEntry& entry = layout.entries[i];
    const std::uint32_t row = layout.tableRowsOf(entry).front();
    const ListedEntry& listed = layout.rows[row];
    const auto name = [&] { return describeRow(row, listed) + ": its entry"; };
    if (entry.offset < 0 || entry.offset + kEntryHeaderSize > layout.fileSize)
      return name() + " header at offset " + std::to_string(entry.offset) +
             " is not inside the file";
    if (entry.offset < layout.tableSize)
      return name() + " at offset " + std::to_string(entry.offset) +
             " lies inside the offset table, which ends at " + std::to_string(layout.tableSize);
    const std::int64_t gapEnd =
        i + 1 < layout.entries.size() ? layout.entries[i + 1].offset : layout.fileSize;
    const std::int64_t end =
        entry.offset + kEntryHeaderSize + std::int64_t{listed.header.storedSize};
    entry.gapEnd = static_cast<std::int32_t>(gapEnd);
    // A damaged entry's own bytes are all those up to the next entry.
    entry.damaged = listed.header.storedSize < 0 || end > layout.fileSize;
    if (entry.damaged) {
      entry.end = entry.gapEnd;
    } else if (end > gapEnd) {
      const std::uint32_t next = layout.tableRowsOf(layout.entries[i + 1]).front();
      return name() + " at offset " + std::to_string(entry.offset) + " overlaps the entry of " +
             describeRow(next, layout.rows[next]) + " at offset " +
             std::to_string(layout.entries[i + 1].offset);
    } else {
      entry.end = static_cast<std::int32_t>(end);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ArchiveLayout::damageOf(const PlacedEntry& entry) const {
  return entryDamage(rows[tableRowsOf(entry).front()], fileSize).value_or("");
}

std::string describeRow(std::size_t row, const ListedEntry& entry) {
  if (entry.hidden())
    return "row " + std::to_string(row) + " (hidden entry " + rowId(row, entry) + ")";
  return "row " + std::to_string(row) + " (slot " + std::to_string(entry.slot) + ")";
}

void placeEntries(Archive& archive, ArchiveLayout& layout, const FollowingHeaders& following) {
  layout.tableRowCount = layout.rows.size();
  layout.fileSize = archive.size();
  if (layout.end != WalkEnd::StopSlot) {
    if (layout.end == WalkEnd::SlotsRanOut)
      layout.unkeepable = "no end of the offset table among its first 65,536 slots";
    return;
  }
  layout.tableSize = kSlotSize * (findStopSlot(archive, layout.rows) + std::int64_t{1});
  // A file that ends inside its stop slot (an empty file, whose slot 0 reads
  // as its size 0) has no whole table to keep.
  if (layout.tableSize > layout.fileSize) {
    layout.unkeepable = "its offset table runs past the end of the file";
    return;
  }
  groupByOffset(layout);
  layout.unkeepable = measureEntries(layout);
  if (layout.unkeepable) return;

  for (PlacedEntry& entry : layout.entries) {
    if (entry.damaged || entry.end == entry.gapEnd) continue;
    const std::size_t room = kHiddenRowLimit - (layout.rows.size() - layout.tableRowCount);
    const std::uint32_t row = layout.tableRowsOf(entry).front();
    const std::optional<EntryHeader> first = row < following.size() ? following[row] : std::nullopt;
    const auto firstHiddenRow = static_cast<std::uint32_t>(layout.rows.size());
    entry.hiddenCount = appendHiddenChain(archive, entry.end, entry.gapEnd, first,
                                          layout.rows[row].slot, room, layout.rows);
    if (entry.hiddenCount > 0) entry.firstHiddenRow = firstHiddenRow;
  }
}

ArchiveLayout readLayout(Archive& archive, const ListingHooks& hooks) {
  ArchiveLayout layout;
  FollowingHeaders following;
  layout.end = appendEntries(archive, layout.rows, hooks, &following);
  placeEntries(archive, layout, following);
  return layout;
}

void appendHiddenRows(Archive& archive, std::vector<ListedEntry>& rows, WalkEnd end,
                      const FollowingHeaders& following) {
  ArchiveLayout layout;
  layout.rows = std::move(rows);
  layout.end = end;
  placeEntries(archive, layout, following);
  rows = std::move(layout.rows);
}

std::vector<ListedEntry> listEntries(Archive& archive, const std::function<bool()>& stopRequested) {
  return readLayout(archive, {stopRequested, {}}).rows;
}

}  // namespace zandrop
