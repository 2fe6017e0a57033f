#pragma once

// A file's bytes packed into an entry of type 1 or 2: in memory for a file
// of up to one block, in two streamed passes for a larger one (its stream's
// size first, for the header, then the stream itself), so memory stays
// bounded whatever the file's size.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "write/entry_packer.h"
#include "write/input_file.h"
#include "write/layout_writer.h"
#include "write/pack.h"

namespace zandrop {

// The file's bytes as the packer reads them, the first replaced by firstByte
// when it is set. stopRequested is asked before each piece.
PackInput fileInput(const InputFile& file, std::optional<std::byte> firstByte,
                    const StopRequest& stopRequested);

// Throws a failure naming the file when it holds more bytes than an entry's
// original size can say.
void checkOriginalSize(const InputFile& file);

// The size of the file's stream of type; throws a failure naming the file
// when the file or the stream is too large for an entry.
std::int64_t packedFileSize(const InputFile& file, std::uint16_t type,
                            std::optional<std::byte> firstByte, const StopRequest& stopRequested);

// Appends the file packed as type, its stream storedSize bytes as
// packedFileSize gave it; throws "Stream read error" when the file no longer
// packs into as many.
void addPackedFile(LayoutWriter& writer, const InputFile& file, std::uint16_t type,
                   std::optional<std::byte> firstByte, std::int64_t storedSize,
                   const StopRequest& stopRequested);

// The same in one step.
void addPackedFile(LayoutWriter& writer, const InputFile& file, std::uint16_t type,
                   std::optional<std::byte> firstByte, const StopRequest& stopRequested);

}  // namespace zandrop
