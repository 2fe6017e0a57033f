#pragma once

// How an entry becomes output bytes. Ripper mode writes the stored bytes
// unchanged. Voice mode serves WAV entries stored with their first byte
// replaced: it writes "R" (the first letter of "RIFF") and then the stored
// bytes after the first one. Either way the output is stored-size bytes long.

#include <cstdint>
#include <optional>

#include "archive/archive.h"
#include "archive/layout.h"

namespace zandrop {

inline constexpr std::byte kVoiceLeadByte{0x52};  // 'R'

// An entry's output, checked against the archive: an optional lead byte, then
// copyCount archive bytes from sourceOffset. The bytes are copied when the
// file is saved, in bounded pieces, so memory does not grow with the entry.
struct EntryPayload {
  std::optional<std::byte> leadByte;
  std::int64_t sourceOffset = 0;
  std::int64_t copyCount = 0;

  std::int64_t size() const noexcept { return (leadByte ? 1 : 0) + copyCount; }
};

// Checks the entry against the archive before anything is reserved or
// written. Throws "Out of memory while expanding memory stream" for a negative
// stored size, an empty-entry failure for a voice entry of size 0, and
// "Stream read error" for a negative offset or bytes past the end of the file,
// with the reason, naming the entry by entryNumber (the number of its file).
EntryPayload readEntryPayload(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                              bool ripperMode, std::int64_t entryNumber);

// The same checks against an archive of archiveSize bytes, without reading
// it: for a caller that reads the bytes through the file on its own.
EntryPayload checkEntryPayload(std::int64_t archiveSize, std::int32_t entryOffset,
                               std::int32_t storedSize, bool ripperMode, std::int64_t entryNumber);

}  // namespace zandrop
