#include "archive/entry_list.h"

#include "archive/table_walk.h"

namespace zandrop {

WalkEnd appendEntries(Archive& archive, std::vector<ListedEntry>& rows, const ListingHooks& hooks) {
  const std::size_t before = rows.size();
  TableWalkSteps steps;
  if (hooks.progress) steps.perTurn = [&] { hooks.progress(rows.size() - before); };
  steps.stopRequested = hooks.stopRequested;
  steps.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    rows.push_back({slot, offset, readEntryHeader(archive, offset)});
  };
  return walkOffsetTable(archive, steps);
}

std::string rowId(std::size_t row, const ListedEntry& entry) {
  if (!entry.hidden()) return std::to_string(row + 1);
  return std::to_string(entry.slot + 1) + "_" + std::to_string(entry.hiddenIndex);
}

}  // namespace zandrop
