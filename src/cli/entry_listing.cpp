/*
 * Builds the entry list by walking the offset table and reading a header for each entry reported.
 */
#include "cli/entry_listing.h"

#include "archive/table_walk.h"

namespace zandrop::cli {

std::vector<ListedEntry> ListEntries(TArchive& archive, const std::function<bool()>& stopRequested) {
  std::vector<ListedEntry> rows;
  TableWalkSteps steps;
  steps.StopRequested = stopRequested;
  // Rows keep the order in which the walk reports them.
  steps.OnEntry = [&](std::uint16_t slot, std::int32_t offset) {
    rows.push_back({slot, offset, ReadEntryHeader(archive, offset)});
  };
  WalkOffsetTable(archive, steps);
  return rows;
}

}  // namespace zandrop::cli
