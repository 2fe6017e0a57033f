#pragma once

#include <cstdint>
#include <functional>

#include "archive/archive.h"
#include "archive/layout.h"

namespace zandrop {

// What the caller of a table walk supplies. Every step but onEntry may be empty.
struct TableWalkSteps {
  std::function<void()> turnStart;      // before each slot is read, and once
                                        // more when the slots run out
  std::function<bool()> stopRequested;  // asked after the stop-slot test
  std::function<void()> perTurn;        // once per slot that did not end the walk
  std::function<void(std::uint16_t slot, std::int32_t entryOffset)> onEntry;
};

// How a walk of the offset table ended.
enum class WalkEnd {
  StopSlot,       // at the slot that holds the file's size, as every intact table ends
  SlotsRanOut,    // after the last addressable slot, with no stop slot among them
  StopRequested,  // at the caller's request
};

// Walks the offset table from slot 0 until the stop slot, a stop request, or
// the last addressable slot. Empty slots keep their numbers but give no entry.
// An exception from a step leaves the walk unchanged.
WalkEnd walkOffsetTable(Archive& archive, const TableWalkSteps& steps);

}  // namespace zandrop
