#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "archive/archive.h"

namespace zandrop {

// One row of the entry list: the entry's slot, offset and header.
struct ListedEntry {
  std::uint16_t slot = 0;
  std::int32_t offset = 0;
  EntryHeader header;
};

// The rows of the archive's entry list, in table order; row index k is the
// k-th entry. stopRequested may be empty.
std::vector<ListedEntry> listEntries(Archive& archive,
                                     const std::function<bool()>& stopRequested = {});

}  // namespace zandrop
