#pragma once

// Writes archives. The plain layout, which `pack FILE...` and a manifest
// without a table size give: the table holds slots 0 to the last entry slot
// and then the stop slot, which holds the file size; an empty slot holds 0.
// The entries follow the table at once, in slot order, each a 10-byte header
// and its stored bytes, with nothing between or after them. An archive
// without entries is the stop slot alone: 4 bytes holding 4.
//
// Any other layout is written piece by piece in file order: entries that
// slots point at, entries no slot points at, and bytes of no entry; the
// table, of a size the caller gives, is written last, when every offset is
// known.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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

// The number of slots of a table, its stop slot included.
struct TableSlots {
  std::int64_t count = 1;
};

// Writes an archive into out. Small pieces are gathered into a bounded
// buffer, large ones are copied by the kernel. The file starts going to the
// disk while it is written, so that naming it over an old archive does not
// wait for all of it.
class LayoutWriter {
 public:
  // The plain layout: lastSlot is the last entry slot, -1 for an archive
  // without entries. Throws before anything is written when the table has no
  // room for the stop slot.
  LayoutWriter(OutputFile& out, std::int64_t lastSlot);
  // Any layout, with a table of table.count slots (1 to 65,536), the last of
  // them the stop slot; every slot no entry is given stays 0.
  LayoutWriter(OutputFile& out, TableSlots table);
  LayoutWriter(const LayoutWriter&) = delete;
  LayoutWriter& operator=(const LayoutWriter&) = delete;

  // The plain layout's step: appends an entry at slot, which must follow the
  // previous one and not pass the last slot.
  void add(std::uint16_t slot, EntryHeader header, const StoredBytes& bytes);

  // Any layout's steps, each appending at the end of what is written so far.
  // Points slots at what comes next; each slot must be an entry slot of the
  // table and be given once.
  void pointSlotsHere(std::span<const std::uint16_t> slots);
  // An entry: header then bytes; header.storedSize is taken from bytes.size.
  void addEntry(EntryHeader header, const StoredBytes& bytes);
  // An entry whose stored bytes are in memory; header.storedSize is taken
  // from stored.size().
  void addEntry(EntryHeader header, std::span<const std::byte> stored);
  // An entry of header.storedSize stored bytes that produce makes piece by
  // piece, handing each piece, in order, to the function it is given. Throws
  // "Stream read error" when produce makes more or fewer bytes.
  using StoredPiece = std::function<void(std::span<const std::byte> piece)>;
  void addProducedEntry(EntryHeader header, const std::function<void(const StoredPiece&)>& produce);
  // size bytes of file from offset on, as they are. Runs that follow each
  // other in one file are copied together, so file must stay open until the
  // next step, copyPendingBytes() or finish().
  void addBytes(const platform::File& file, std::int64_t offset, std::int64_t size);
  // Copies the runs addBytes has put off.
  void copyPendingBytes();
  void addBytes(std::span<const std::byte> bytes);

  // Asked between the steps of a long copy and before the table is written;
  // a true answer abandons the write with an "interrupted" failure.
  void stopWhen(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
  // Told how many bytes of the archive are written, each time more are.
  void onProgress(std::function<void(std::int64_t written)> progress) {
    progress_ = std::move(progress);
  }

  // Each step throws before writing its piece when the archive would grow
  // past kMaxArchiveSize, and "Stream read error" when a source ends early.

  // Writes what is left and the table. The caller then commits out.
  void finish();

 private:
  struct PendingRun {
    const platform::File* file = nullptr;
    std::int64_t offset = 0;
    std::int64_t size = 0;
  };

  void grow(std::int64_t size);
  void appendHeader(const EntryHeader& header, std::optional<std::byte> firstByte);
  // Appends bytes of any length through the buffer.
  void appendAll(std::span<const std::byte> bytes);
  void copy(const platform::File& file, std::int64_t offset, std::int64_t size);
  void append(std::span<const std::byte> bytes);
  void flush();
  // Tells the write-out that count more bytes are in the file.
  void appended(std::int64_t count);
  void checkStop() const;

  OutputFile& out_;
  std::vector<std::uint32_t> table_;  // one value per slot, the stop slot last
  std::vector<bool> slotGiven_;       // any layout: the slots given an entry
  std::int64_t end_ = 0;              // the archive's size so far, pending bytes included
  std::int64_t written_ = 0;          // where the file ends
  std::int64_t nextSlot_ = 0;
  PendingRun pending_;  // bytes of a source file not yet copied
  std::vector<std::byte> buffer_;
  std::size_t used_ = 0;  // bytes of buffer_ not yet written
  std::function<bool()> stopRequested_;
  std::function<void(std::int64_t written)> progress_;
  BackgroundWriteOut writeOut_;
};

}  // namespace zandrop
