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

std::vector<ListedEntry> listEntries(Archive& archive, const std::function<bool()>& stopRequested) {
  std::vector<ListedEntry> rows;
  appendEntries(archive, rows, {stopRequested, {}});
  return rows;
}

}  // namespace zandrop
