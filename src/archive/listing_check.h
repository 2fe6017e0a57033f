#pragma once

// An intact archive's table ends at its stop slot, and every entry's header
// and stored bytes lie inside the file. A truncated file, or a file of another
// kind, still lists rows (a user may want to rescue what is there), but the
// user is told what is wrong with it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "archive/entry_list.h"

namespace zandrop {

// The one sentence that warns of a damaged listing, starting with the
// archive's path; nothing for an intact one or for a walk stopped on request.
std::optional<std::string> listingDamage(const std::string& archivePath, std::int64_t archiveSize,
                                         std::span<const ListedEntry> rows, WalkEnd end);

}  // namespace zandrop
