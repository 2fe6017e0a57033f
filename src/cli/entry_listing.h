#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "archive/archive.h"

namespace zandrop::cli {

// One row of the entry list: the entry's slot, offset and header.
struct ListedEntry {
  std::uint16_t slot = 0;
  std::int32_t offset = 0;
  EntryHeader header;
};

// The rows the window's entry list would show for the archive, in table order.
std::vector<ListedEntry> listEntries(Archive& archive, const std::function<bool()>& stopRequested);

}  // namespace zandrop::cli
