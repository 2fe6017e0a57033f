#pragma once

#include <string>

#include "extract/payload.h"
#include "platform/file.h"
#include "platform/output_file.h"

namespace zandrop {

// Appends the original bytes of an unpacked payload to out, reading its packed
// stream through file at explicit positions; the lead byte replaces the first
// of them. Memory stays bounded whatever the sizes. Throws cannotUnpackEntry
// naming entryName when the stream does not give them, "Stream read error"
// when the archive ends early and "Stream write error" when out does not
// take them.
void writeUnpacked(const platform::File& file, const EntryPayload& payload, OutputFile& out,
                   const std::string& entryName);

}  // namespace zandrop
