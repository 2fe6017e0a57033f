#include "archive/table_walk.h"

namespace zandrop {

WalkEnd walkOffsetTable(Archive& archive, const TableWalkSteps& steps) {
  // Counting in 32 bits lets the walk end after the last 16-bit slot instead
  // of wrapping round to slot 0 and handing out the same entries again.
  for (std::uint32_t slot = 0;; ++slot) {
    if (steps.turnStart) steps.turnStart();
    if (slot == kSlotLimit) return WalkEnd::SlotsRanOut;
    const std::int32_t value = readSlot(archive, static_cast<std::uint16_t>(slot));
    if (value == archive.size()) return WalkEnd::StopSlot;
    if (steps.stopRequested && steps.stopRequested()) return WalkEnd::StopRequested;
    if (steps.perTurn) steps.perTurn();
    if (value == 0) continue;  // an empty slot
    steps.onEntry(static_cast<std::uint16_t>(slot), value);
  }
}

}  // namespace zandrop
