#pragma once

#include <string>

#include "archive/archive.h"
#include "extract/payload.h"

namespace zandrop {

// Writes the payload to path atomically: the bytes go into a temporary file
// beside it, which replaces path only once complete. On failure path is
// untouched and no temporary file is left. Throws "Cannot create file <path>"
// or "Stream write error"; "Stream read error" if the archive shrank.
void saveEntryFile(Archive& archive, const EntryPayload& payload, const std::string& path);

}  // namespace zandrop
