#include "archive/entry_list.h"

#include "archive/table_walk.h"

namespace zandrop {

std::vector<ListedEntry> listEntries(Archive& archive, const std::function<bool()>& stopRequested) {
  std::vector<ListedEntry> rows;
  TableWalkSteps steps;
  steps.stopRequested = stopRequested;
  steps.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    rows.push_back({slot, offset, readEntryHeader(archive, offset)});
  };
  walkOffsetTable(archive, steps);
  return rows;
}

}  // namespace zandrop
