#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "archive/archive.h"
#include "archive/table_walk.h"

namespace zandrop {

// One row of the entry list: the entry's slot, offset and header.
struct ListedEntry {
  std::uint16_t slot = 0;
  std::int32_t offset = 0;
  EntryHeader header;
};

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

// Appends the rows of the archive's entry list to rows, in table order: row
// index k is the k-th entry. Rows are appended as they are read, so a caller
// keeps those read before a stop or a failure. Returns how the walk ended.
WalkEnd appendEntries(Archive& archive, std::vector<ListedEntry>& rows, const ListingHooks& hooks);

// The rows of the archive's entry list. stopRequested may be empty.
std::vector<ListedEntry> listEntries(Archive& archive,
                                     const std::function<bool()>& stopRequested = {});

}  // namespace zandrop
