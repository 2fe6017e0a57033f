#pragma once

// The one layout every archive we write has. The table holds slots 0 to the
// last entry slot and then the stop slot, which holds the file size; an empty
// slot holds 0. The entries follow the table at once, in slot order, each a
// 10-byte header and its stored bytes, with nothing between or after them. An
// archive without entries is the stop slot alone: 4 bytes holding 4.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/layout.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "write/background_write_out.h"

namespace zandrop {

// An entry's stored bytes: size bytes of file from offset on, the first of
// them replaced by firstByte when it is set.
struct StoredBytes {
  const platform::File* file = nullptr;
  std::int64_t offset = 0;
  std::int64_t size = 0;
  std::optional<std::byte> firstByte;
};

// Writes an archive in the canonical layout into out, entry by entry in slot
// order; the table is written last, when every offset is known. Small entries
// are gathered into a bounded buffer, large ones are copied by the kernel.
// The file starts going to the disk while it is written, so that naming it
// over an old archive does not wait for all of it.
class LayoutWriter {
 public:
  // lastSlot is the last entry slot, -1 for an archive without entries.
  // Throws before anything is written when the table has no room for the
  // stop slot.
  LayoutWriter(OutputFile& out, std::int64_t lastSlot);
  LayoutWriter(const LayoutWriter&) = delete;
  LayoutWriter& operator=(const LayoutWriter&) = delete;

  // Appends an entry at slot, which must follow the previous one and not
  // pass the last slot. header.storedSize is taken from bytes.size. Throws
  // before writing the entry when the archive would grow past
  // kMaxArchiveSize, and "Stream read error" when the source ends early.
  void add(std::uint16_t slot, EntryHeader header, const StoredBytes& bytes);

  // Writes what is left and the table. The caller then commits out.
  void finish();

 private:
  void append(std::span<const std::byte> bytes);
  void flush();
  // Tells the write-out that count more bytes are in the file.
  void appended(std::int64_t count);

  OutputFile& out_;
  std::vector<std::uint32_t> table_;  // one value per slot, the stop slot last
  std::int64_t end_ = 0;              // the archive's size so far
  std::int64_t written_ = 0;          // where the file ends: end_ less what the buffer holds
  std::int64_t nextSlot_ = 0;
  std::vector<std::byte> buffer_;
  std::size_t used_ = 0;  // bytes of buffer_ not yet written
  BackgroundWriteOut writeOut_;
};

}  // namespace zandrop
