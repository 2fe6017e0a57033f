#include "extract/extract_all.h"

#include <utility>
#include <vector>

#include "archive/archive_layout.h"
#include "archive/table_walk.h"

namespace zandrop {

void extractAll(Archive& archive, EntryRunSteps steps, const std::function<void()>& perSlot) {
  TableWalkSteps walk;
  walk.stopRequested = steps.stopRequested;
  walk.perTurn = perSlot;
  EntryRun run(archive, std::move(steps));
  // The table's entries are written while the walk goes on; the hidden ones,
  // which only the whole table can tell, after it.
  std::vector<ListedEntry> rows;
  walk.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    rows.push_back({slot, offset, readEntryHeader(archive, offset)});
    run.add({slot + 1u, offset, rows.back().header, slot});
  };
  const WalkEnd end = walkOffsetTable(archive, walk);
  const std::size_t tableRows = rows.size();
  appendHiddenRows(archive, rows, end);
  for (std::size_t row = tableRows; row < rows.size(); ++row) {
    const ListedEntry& hidden = rows[row];
    run.add({{hidden.slot + 1u, hidden.hiddenIndex}, hidden.offset, hidden.header});
  }
  run.finish();
}

}  // namespace zandrop
