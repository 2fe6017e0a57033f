#pragma once

// Where an archive's bytes are, read once for every command that lists,
// extracts or rewrites it. Real archives are not always laid out the way a
// table of offsets suggests:
//   - after an entry's stored bytes there may be further complete entries
//     that no slot points at (hidden entries): a game keeps the rest of a
//     long voice line there and reads it;
//   - between the table and the first entry, and between entries, there may
//     be bytes that belong to no entry;
//   - several slots may point at one entry;
//   - entries need not lie in slot order.
// A rewrite keeps all of these, so every writer works from this one model.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/entry_list.h"

namespace zandrop {

// Hidden rows beyond this many are not listed: their bytes are still kept by
// every rewrite, as any bytes between entries are. It bounds the memory a
// crafted file can take (a valid chain entry can be as short as 11 bytes).
inline constexpr std::size_t kHiddenRowLimit = 1 << 20;

// An entry that slots point at, where it lies in the file. Small and flat:
// an archive has up to 65,535 of them, and listing one places them all.
struct PlacedEntry {
  std::int32_t offset = 0;
  // Where its header and stored bytes end. A damaged entry (below) owns every
  // byte up to the next entry or the end of the file.
  std::int32_t end = 0;
  // The bytes after it, up to the next entry or the end of the file, are
  // either a chain of hidden entries or bytes of no entry.
  std::int32_t gapEnd = 0;
  // The rows of the slots that point at it: ArchiveLayout::tableRowsOf.
  std::uint32_t firstSharingRow = 0;  // index into ArchiveLayout::rowsInFileOrder
  std::uint32_t sharingCount = 0;
  // The rows of the hidden entries after it: [firstHiddenRow, + hiddenCount).
  std::uint32_t firstHiddenRow = 0;
  std::uint32_t hiddenCount = 0;
  // Its own bytes cannot be read (a negative stored size, bytes past the end
  // of the file): a rewrite can replace such an entry but not keep it.
  bool damaged = false;
};

struct ArchiveLayout {
  // The table's rows in slot order, then the hidden rows in file order.
  std::vector<ListedEntry> rows;
  std::size_t tableRowCount = 0;
  WalkEnd end = WalkEnd::StopSlot;
  std::int64_t fileSize = 0;
  // The table's bytes, its stop slot included. Slots after the stop slot are
  // bytes of no entry.
  std::int64_t tableSize = 0;
  // The entries the table points at, in file order, each once.
  std::vector<PlacedEntry> entries;
  // The table's rows ordered by their entries' offsets, then by row.
  std::vector<std::uint32_t> rowsInFileOrder;
  // Why the file cannot be rewritten keeping every byte (no stop slot, an
  // entry inside the table or overlapping another); empty when it can.
  std::optional<std::string> unkeepable;

  // Where the first entry starts, or the file's end when there is none: the
  // bytes between the table and there belong to no entry.
  std::int64_t firstEntryOffset() const noexcept {
    return entries.empty() ? fileSize : entries.front().offset;
  }
  // The rows of the slots that point at entry, in ascending order.
  std::span<const std::uint32_t> tableRowsOf(const PlacedEntry& entry) const noexcept {
    return std::span(rowsInFileOrder).subspan(entry.firstSharingRow, entry.sharingCount);
  }
  // What is wrong with a damaged entry's own bytes.
  std::string damageOf(const PlacedEntry& entry) const;
};

// "row 3 (slot 5)", or "row 70 (hidden entry 6_2)": how messages name a row.
std::string describeRow(std::size_t row, const ListedEntry& entry);

// Walks the table as appendEntries does, then places the entries and finds
// the hidden ones. A walk stopped on request gives the table rows read so
// far and nothing placed.
ArchiveLayout readLayout(Archive& archive, const ListingHooks& hooks = {});

// Places the rows of a finished walk (layout.rows holds the table's rows,
// layout.end how the walk ended, following what it saw, if anything):
// fills in everything else and appends the hidden rows.
void placeEntries(Archive& archive, ArchiveLayout& layout, const FollowingHeaders& following = {});

// Appends the hidden rows to the table rows of a walk that ended with end.
void appendHiddenRows(Archive& archive, std::vector<ListedEntry>& rows, WalkEnd end,
                      const FollowingHeaders& following = {});

// Every row of the archive's entry list: the table's, then the hidden ones.
// stopRequested may be empty.
std::vector<ListedEntry> listEntries(Archive& archive,
                                     const std::function<bool()>& stopRequested = {});

}  // namespace zandrop
