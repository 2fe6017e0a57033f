#pragma once

#include <cstdint>
#include <string>

#include "extract/payload.h"
#include "platform/file.h"

namespace zandrop {

// The hash (content_hash.h) of the file that extracting payload would write,
// made without writing it: the lead byte, then the stored bytes, or the
// unpacked bytes with the lead byte in place of their first. Memory stays
// bounded whatever the sizes. Throws what extracting would: "Stream read
// error" when the archive ends early, cannotUnpackEntry naming entryName
// when a packed stream does not give its bytes.
std::uint64_t hashPayload(const platform::File& archive, const EntryPayload& payload,
                          const std::string& entryName);

}  // namespace zandrop
