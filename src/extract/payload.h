#pragma once

// How an entry becomes output bytes. Ripper mode writes the stored bytes
// unchanged. Voice mode serves WAV entries stored with their first byte
// replaced: it writes "R" (the first letter of "RIFF") and then the stored
// bytes after the first one. Either way the output is stored-size bytes long.

#include <cstdint>
#include <optional>

#include "archive/archive.h"
#include "archive/layout.h"
#include "extract/entry_name.h"

namespace zandrop {

inline constexpr std::byte kVoiceLeadByte{0x52};  // 'R'

// An entry's output, checked against the archive: an optional lead byte, then
// copyCount archive bytes from sourceOffset. The bytes are copied when the
// file is saved, in bounded pieces, so memory does not grow with the entry.
//
// An entry of type 1 or 2 that is unpacked instead: the packed stream is the
// copyCount bytes from sourceOffset, its originalSize bytes are written, and
// the lead byte replaces the first of them.
struct EntryPayload {
  std::optional<std::byte> leadByte;
  std::int64_t sourceOffset = 0;
  std::int64_t copyCount = 0;
  std::uint16_t packedType = 0;  // 1 or 2 when unpacked
  std::int64_t originalSize = 0;

  bool unpacked() const noexcept { return packedType != 0; }
  // The bytes the output file gets.
  std::int64_t size() const noexcept {
    return unpacked() ? originalSize : (leadByte ? 1 : 0) + copyCount;
  }
};

// Checks the entry against the archive before anything is reserved or
// written, naming it by entryNumber (the number of its file) and, when given,
// its slot. An entry whose header is not inside the file fails with "Stream
// read error" and that reason first: its header then reads as zeros, and its
// sizes say nothing. Then it throws "Out of memory while expanding memory
// stream" for a negative stored size, an empty-entry failure for a voice
// entry of size 0, and "Stream read error" for stored bytes past the end of
// the file.
EntryPayload readEntryPayload(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                              bool ripperMode, const EntryNumber& entryNumber,
                              std::optional<std::uint16_t> slot = std::nullopt);

// The same checks against an archive of archiveSize bytes, without reading
// it: for a caller that reads the bytes through the file on its own.
EntryPayload checkEntryPayload(std::int64_t archiveSize, std::int32_t entryOffset,
                               std::int32_t storedSize, bool ripperMode,
                               const EntryNumber& entryNumber,
                               std::optional<std::uint16_t> slot = std::nullopt);

// The same for an entry that is unpacked when unpack is set and its type is 1
// or 2; a voice entry is then empty when its original size is 0.
EntryPayload checkEntryPayload(std::int64_t archiveSize, std::int32_t entryOffset,
                               const EntryHeader& header, bool ripperMode, bool unpack,
                               const EntryNumber& entryNumber,
                               std::optional<std::uint16_t> slot = std::nullopt);

}  // namespace zandrop
