#pragma once

// The hashes of many files at once, on every core: putting back a folder
// compares every file in it with its manifest, and reading a large folder
// on one thread would cost as much as the rewrite itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "write/pack.h"

namespace zandrop {

// The hash (content_hash.h) of each file of paths; nothing for a file that
// cannot be read, whose failure its caller meets again when it opens it.
// stopRequested is asked on the calling thread while the others read, so
// that a window keeps answering; a stop ends the reading with the
// "interrupted" failure.
std::vector<std::optional<std::uint64_t>> hashFiles(const std::vector<std::string>& paths,
                                                    const StopRequest& stopRequested);

}  // namespace zandrop
