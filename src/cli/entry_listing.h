#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "archive/archive.h"

namespace zandrop::cli {

// One row of the entry list: the entry's slot, offset and header.
struct ListedEntry {
  std::uint16_t Slot = 0;
  std::int32_t Offset = 0;
  EntryHeader Header;
};

// The rows the window's entry list would show for the archive, in table order.
std::vector<ListedEntry> ListEntries(TArchive& archive, const std::function<bool()>& stopRequested);

}  // namespace zandrop::cli
