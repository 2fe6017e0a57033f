#include "archive/table_walk.h"

namespace zandrop {

void WalkOffsetTable(TArchive& archive, const TableWalkSteps& steps) {
  // Counting in 32 bits lets the walk end after the last 16-bit slot instead
  // of wrapping round to slot 0 and handing out the same entries again.
  for (std::uint32_t slot = 0;; ++slot) {
    if (steps.TurnStart) steps.TurnStart();
    if (slot == kSlotLimit) return;
    const std::int32_t value = ReadSlot(archive, static_cast<std::uint16_t>(slot));
    if (value == archive.Size()) return;  // the stop slot
    if (steps.StopRequested && steps.StopRequested()) return;
    if (steps.PerTurn) steps.PerTurn();
    if (value == 0) continue;  // an empty slot
    steps.OnEntry(static_cast<std::uint16_t>(slot), value);
  }
}

}  // namespace zandrop
