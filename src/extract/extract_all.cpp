#include "extract/extract_all.h"

#include <utility>

#include "archive/table_walk.h"

namespace zandrop {

void extractAll(Archive& archive, EntryRunSteps steps, const std::function<void()>& perSlot) {
  TableWalkSteps walk;
  walk.stopRequested = steps.stopRequested;
  walk.perTurn = perSlot;
  EntryRun run(archive, std::move(steps));
  walk.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    run.add({static_cast<std::uint16_t>(slot + 1), offset,
             readEntryHeader(archive, offset).storedSize});
  };
  walkOffsetTable(archive, walk);
  run.finish();
}

}  // namespace zandrop
