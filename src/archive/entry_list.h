#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/table_walk.h"

namespace zandrop {

// One row of the entry list: the entry's slot, offset and header. A hidden
// entry (one that no slot points at, stored after an entry that one does)
// has the lowest slot of the entry it follows and its place K = 1, 2, ...
// in the chain of hidden entries there.
struct ListedEntry {
  std::uint16_t slot = 0;
  std::int32_t offset = 0;
  EntryHeader header;
  std::uint32_t hiddenIndex = 0;  // K; 0 for a row of the table

  bool hidden() const noexcept { return hiddenIndex != 0; }
};

// The ID a list shows for row index row: the row count just after the row
// was appended for a row of the table, "N_K" for the K-th hidden entry after
// the entry of slot N - 1, which is also the name its file gets.
std::string rowId(std::size_t row, const ListedEntry& entry);

// What the caller of a listing may supply; both may be empty.
struct ListingHooks {
  // Asked before each entry slot is used; true ends the listing with the
  // rows read so far.
  std::function<bool()> stopRequested;
  // Once per slot that did not end the listing, before its entry is read,
  // with the number of rows read so far: a window shows its progress and
  // handles input here.
  std::function<void(std::size_t rowsSoFar)> progress;
};

// What a walk saw right after each table row's stored bytes, where its read
// window already held it: the header a hidden entry there would have. It
// spares the search for hidden entries (archive_layout.h) a second pass over
// the file.
using FollowingHeaders = std::vector<std::optional<EntryHeader>>;

// Appends the rows of the archive's table to rows, in table order: row
// index k is the k-th entry. The hidden rows come after them
// (archive_layout.h). Rows are appended as they are read, so a caller keeps
// those read before a stop or a failure. Returns how the walk ended.
// following, when given, gets one element per row appended.
WalkEnd appendEntries(Archive& archive, std::vector<ListedEntry>& rows, const ListingHooks& hooks,
                      FollowingHeaders* following = nullptr);

}  // namespace zandrop
