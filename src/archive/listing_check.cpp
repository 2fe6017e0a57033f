/*
 * Turns a finished table walk into at most one warning sentence. How the walk ended is judged
 * first, and the rows are checked against the file size only when the walk reached its stop slot.
 */
#include "archive/listing_check.h"

#include <algorithm>

#include "archive/layout.h"
#include "base/grouped_number.h"

namespace zandrop {

namespace {

// Whether the entry's header and stored bytes lie wholly inside a file of
// archiveSize bytes.
bool entryLiesInside(const ListedEntry& entry, std::int64_t archiveSize) {
  // Summed in 64 bits: an offset and a stored size both near 2147483647 would overflow 32.
  const std::int64_t end =
      std::int64_t{entry.offset} + kEntryHeaderSize + std::int64_t{entry.header.storedSize};
  return entry.offset >= 0 && entry.header.storedSize >= 0 && end <= archiveSize;
}

}  // namespace

std::optional<std::string> listingDamage(const std::string& archivePath, std::int64_t archiveSize,
                                         std::span<const ListedEntry> rows, WalkEnd end) {
  // A stopped walk has only part of the rows, so nothing is concluded from them.
  if (end == WalkEnd::StopRequested) return std::nullopt;
  if (end == WalkEnd::SlotsRanOut)
    return archivePath + ": no end of the offset table among its first " +
           groupedNumber(kSlotLimit) +
           " slots: the file is truncated or not an archive of this kind";
  const auto outside = [&](const ListedEntry& entry) {
    return !entryLiesInside(entry, archiveSize);
  };
  const auto first = std::find_if(rows.begin(), rows.end(), outside);
  if (first == rows.end()) return std::nullopt;
  // Rows before first have already passed, so counting starts there. If the rows at indexes 2 and
  // 4 lie outside, the message says 2 entries, first ID 3.
  const auto count = std::count_if(first, rows.end(), outside);
  const auto firstId = (first - rows.begin()) + 1;  // IDs count rows from 1
  return archivePath + ": " + groupedNumber(count) + (count == 1 ? " entry lies" : " entries lie") +
         " outside the file (first: ID " + std::to_string(firstId) +
         "): the file is truncated or damaged";
}

}  // namespace zandrop
