#include "archive/table_walk.h"

namespace zandrop {

void walkOffsetTable(Archive& archive, const TableWalkSteps& steps) {
  // Counting in 32 bits lets the walk end after the last 16-bit slot instead
  // of wrapping round to slot 0 and handing out the same entries again.
  for (std::uint32_t slot = 0;; ++slot) {
    if (steps.turnStart) steps.turnStart();
    if (slot == kSlotLimit) return;
    const std::int32_t value = readSlot(archive, static_cast<std::uint16_t>(slot));
    if (value == archive.size()) return;  // the stop slot
    if (steps.stopRequested && steps.stopRequested()) return;
    if (steps.perTurn) steps.perTurn();
    if (value == 0) continue;  // an empty slot
    steps.onEntry(static_cast<std::uint16_t>(slot), value);
  }
}

}  // namespace zandrop
