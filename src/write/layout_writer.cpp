/*
 * Writes an archive from front to back: it leaves room for the slot table, appends entries and
 * loose bytes behind it, and fills the table in at the end. end_ is where the next item will start
 * and runs ahead of the output, because bytes may still wait in the buffer or as a pending run of
 * a file. Whatever is appended copies the pending run first, which keeps the order. finish() has
 * to be the last call, since the table and the buffered rest are written only there.
 */
#include "write/layout_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/failure.h"
#include "extract/copy_range.h"

namespace zandrop {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// Runs up to this size go through the buffer: for them one read and a share
// of one write cost less than a kernel copy of their own.
constexpr std::int64_t kBufferedRunSize = 64 * 1024;

void putLe(std::byte* out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

// The table of the plain layout, up to the stop slot after lastSlot.
TableSlots plainTable(std::int64_t lastSlot) {
  if (lastSlot > kLastEntrySlot) throw slotLeavesNoStopSlot(lastSlot);
  if (lastSlot < -1) throw std::invalid_argument("LayoutWriter: negative last slot");
  // One slot more than the entries need, for the stop slot: a lastSlot of 4 gives 6 slots, and -1,
  // an archive without entries, gives 1.
  return {lastSlot + 2};
}

}  // namespace

LayoutWriter::LayoutWriter(OutputFile& out, std::int64_t lastSlot)
    : LayoutWriter(out, plainTable(lastSlot)) {}

LayoutWriter::LayoutWriter(OutputFile& out, TableSlots table)
    : out_(out), buffer_(kBufferSize), writeOut_(out.file()) {
  if (table.count < 1 || table.count > kSlotLimit)
    throw std::invalid_argument("LayoutWriter: a table of " + std::to_string(table.count) +
                                " slots");
  table_.assign(static_cast<std::size_t>(table.count), 0);
  slotGiven_.assign(table_.size(), false);
  end_ = kSlotSize * table.count;
  // The pieces are written from behind the table on; the table comes last.
  out_.seek(end_);
  // Progress is a position in the archive, so the table's room counts as written from the start.
  written_ = end_;
}

void LayoutWriter::add(std::uint16_t slot, EntryHeader header, const StoredBytes& bytes) {
  // The last slot of the table is kept for the stop slot: with 6 slots, 4 is the highest accepted
  // here. Slots that are passed over stay 0.
  if (slot < nextSlot_ || slot + 1 >= std::ssize(table_))
    throw std::invalid_argument("LayoutWriter: slot out of order");
  pointSlotsHere(std::span(&slot, 1));
  addEntry(header, bytes);
  nextSlot_ = slot + 1;
}

// Gives the slots the current end_, so it has to be called before the entry they point at is
// added. Several slots may share one entry, but a slot can be given only once.
void LayoutWriter::pointSlotsHere(std::span<const std::uint16_t> slots) {
  for (const std::uint16_t slot : slots) {
    if (slot + 1 >= std::ssize(table_) || slotGiven_[slot])
      throw std::invalid_argument("LayoutWriter: slot outside the table or given twice");
    slotGiven_[slot] = true;
    table_[slot] = static_cast<std::uint32_t>(end_);
  }
}

void LayoutWriter::addEntry(EntryHeader header, const StoredBytes& bytes) {
  if (bytes.size < 0) throw std::invalid_argument("LayoutWriter: negative size");
  // The size is checked before anything of the entry is written. end_ already includes the pending
  // bytes, so copying them afterwards does not move the entry.
  grow(kEntryHeaderSize + bytes.size);
  copyPendingBytes();

  header.storedSize = static_cast<std::int32_t>(bytes.size);
  // A replaced first byte is written together with the header, and the copy starts one byte later:
  // of 100 stored bytes, 1 comes from firstByte and 99 from the file. An empty entry has no byte
  // to replace.
  const bool replaceFirst = bytes.firstByte && bytes.size > 0;
  appendHeader(header, replaceFirst ? bytes.firstByte : std::nullopt);
  const int skipped = replaceFirst ? 1 : 0;
  if (bytes.size > skipped) copy(*bytes.file, bytes.offset + skipped, bytes.size - skipped);
}

void LayoutWriter::addEntry(EntryHeader header, std::span<const std::byte> stored) {
  grow(kEntryHeaderSize + static_cast<std::int64_t>(stored.size()));
  copyPendingBytes();
  header.storedSize = static_cast<std::int32_t>(stored.size());
  appendHeader(header, std::nullopt);
  appendAll(stored);
}

void LayoutWriter::addProducedEntry(EntryHeader header,
                                    const std::function<void(const StoredPiece&)>& produce) {
  if (header.storedSize < 0) throw std::invalid_argument("LayoutWriter: negative size");
  // The header goes out before the bytes are made, so storedSize must already be exact when this
  // is called.
  grow(kEntryHeaderSize + header.storedSize);
  copyPendingBytes();
  appendHeader(header, std::nullopt);
  std::int64_t made = 0;
  produce([&](std::span<const std::byte> piece) {
    made += static_cast<std::int64_t>(piece.size());
    // Checked before the piece is written: the archive never holds more
    // than the header says.
    if (made > header.storedSize) throw streamReadError();
    appendAll(piece);
  });
  // Too few bytes would leave end_, and with it the offsets of all later entries, ahead of what
  // was written.
  if (made != header.storedSize) throw streamReadError();
}

void LayoutWriter::appendHeader(const EntryHeader& header, std::optional<std::byte> firstByte) {
  std::byte head[kEntryHeaderSize + 1];
  putLe(head, static_cast<std::uint32_t>(header.originalSize), 4);
  putLe(head + 4, static_cast<std::uint32_t>(header.storedSize), 4);
  putLe(head + 8, header.entryType, 2);
  if (firstByte) head[kEntryHeaderSize] = *firstByte;
  append(std::span(head, kEntryHeaderSize + (firstByte ? 1 : 0)));
}

void LayoutWriter::addBytes(const platform::File& file, std::int64_t offset, std::int64_t size) {
  if (size < 0) throw std::invalid_argument("LayoutWriter: negative size");
  if (size == 0) return;
  grow(size);
  // A run that continues the pending one in the same file is joined to it: 50 bytes at 100 and 20
  // at 150 become one copy of 70. The file is kept by address, so it must stay open until the run
  // is copied.
  if (pending_.file == &file && pending_.offset + pending_.size == offset) {
    pending_.size += size;
    return;
  }
  copyPendingBytes();
  pending_ = {&file, offset, size};
}

void LayoutWriter::addBytes(std::span<const std::byte> bytes) {
  grow(static_cast<std::int64_t>(bytes.size()));
  copyPendingBytes();
  appendAll(bytes);
}

// append() can take no more than one buffer at a time, so longer input is cut up: 600 KiB go in as
// 256, 256 and 88.
void LayoutWriter::appendAll(std::span<const std::byte> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t step = std::min(bytes.size() - done, buffer_.size());
    append(bytes.subspan(done, step));
    done += step;
  }
}

void LayoutWriter::grow(std::int64_t size) {
  // Compared by subtraction, so that a huge size cannot overflow the sum.
  if (size > kMaxArchiveSize - end_) throw archiveTooLarge();
  end_ += size;
}

void LayoutWriter::copyPendingBytes() {
  if (pending_.file == nullptr) return;
  const PendingRun run = pending_;
  pending_ = {};
  copy(*run.file, run.offset, run.size);
}

void LayoutWriter::copy(const platform::File& file, std::int64_t offset, std::int64_t size) {
  // Such a run is at most a quarter of the buffer, so it fits once the buffer is flushed.
  if (size <= kBufferedRunSize) {
    if (used_ + static_cast<std::size_t>(size) > buffer_.size()) flush();
    readExactly(file, offset, std::span(buffer_.data() + used_, static_cast<std::size_t>(size)));
    used_ += static_cast<std::size_t>(size);
    return;
  }
  // The buffered bytes belong before this run, and copyRange writes to the output directly, past
  // the buffer.
  flush();
  // In steps, so that the write-out follows the copy closely.
  for (std::int64_t copied = 0; copied < size;) {
    // Asked before each step, so a stop does not have to wait for the end of a long run.
    checkStop();
    const std::int64_t step = std::min(size - copied, BackgroundWriteOut::kDefaultStep);
    copyRange(file, offset + copied, step, out_);
    copied += step;
    appended(step);
  }
}

void LayoutWriter::finish() {
  copyPendingBytes();
  flush();
  checkStop();
  // The stop slot holds the end of the last item, which is the size of the whole archive.
  table_.back() = static_cast<std::uint32_t>(end_);  // the stop slot
  std::vector<std::byte> table(kSlotSize * table_.size());
  for (std::size_t slot = 0; slot < table_.size(); ++slot)
    putLe(&table[kSlotSize * slot], table_[slot], kSlotSize);
  out_.writeAt(0, table);
  writeOut_.stop();
}

void LayoutWriter::append(std::span<const std::byte> bytes) {
  if (used_ + bytes.size() > buffer_.size()) flush();
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void LayoutWriter::flush() {
  if (used_ == 0) return;
  out_.write(std::span(buffer_.data(), used_));
  appended(static_cast<std::int64_t>(used_));
  used_ = 0;
}

void LayoutWriter::checkStop() const {
  if (stopRequested_ && stopRequested_()) throw interrupted();
}

void LayoutWriter::appended(std::int64_t count) {
  written_ += count;
  writeOut_.written(written_);
  if (progress_) progress_(written_);
}

}  // namespace zandrop
