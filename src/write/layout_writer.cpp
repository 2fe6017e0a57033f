#include "write/layout_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/failure.h"
#include "extract/copy_range.h"
#include "extract/payload.h"

namespace zandrop {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// Entries up to this size go through the buffer: for them one read and a
// share of one write cost less than a kernel copy of their own.
constexpr std::int64_t kBufferedEntrySize = 64 * 1024;

void putLe(std::byte* out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

}  // namespace

LayoutWriter::LayoutWriter(OutputFile& out, std::int64_t lastSlot)
    : out_(out), buffer_(kBufferSize), writeOut_(out.file()) {
  if (lastSlot > kLastEntrySlot) throw slotLeavesNoStopSlot(lastSlot);
  if (lastSlot < -1) throw std::invalid_argument("LayoutWriter: negative last slot");
  table_.assign(static_cast<std::size_t>(lastSlot + 2), 0);
  end_ = kSlotSize * static_cast<std::int64_t>(table_.size());
  // The entries are written from behind the table on; the table comes last.
  out_.seek(end_);
  written_ = end_;
}

void LayoutWriter::add(std::uint16_t slot, EntryHeader header, const StoredBytes& bytes) {
  if (slot < nextSlot_ || slot + 1 >= std::ssize(table_) || bytes.size < 0)
    throw std::invalid_argument("LayoutWriter: slot out of order or negative size");
  if (bytes.size > kMaxArchiveSize - kEntryHeaderSize - end_) throw archiveTooLarge();

  header.storedSize = static_cast<std::int32_t>(bytes.size);
  std::byte head[kEntryHeaderSize + 1];
  putLe(head, static_cast<std::uint32_t>(header.originalSize), 4);
  putLe(head + 4, static_cast<std::uint32_t>(header.storedSize), 4);
  putLe(head + 8, header.entryType, 2);
  const bool replaceFirst = bytes.firstByte && bytes.size > 0;
  if (replaceFirst) head[kEntryHeaderSize] = *bytes.firstByte;
  append(std::span(head, kEntryHeaderSize + (replaceFirst ? 1 : 0)));

  const std::int64_t from = bytes.offset + (replaceFirst ? 1 : 0);
  const std::int64_t count = bytes.size - (replaceFirst ? 1 : 0);
  if (count <= kBufferedEntrySize) {
    if (used_ + static_cast<std::size_t>(count) > buffer_.size()) flush();
    readExactly(*bytes.file, from,
                std::span(buffer_.data() + used_, static_cast<std::size_t>(count)));
    used_ += static_cast<std::size_t>(count);
  } else {
    flush();
    // In steps, so that the write-out follows the copy closely.
    for (std::int64_t copied = 0; copied < count;) {
      const std::int64_t step = std::min(count - copied, BackgroundWriteOut::kDefaultStep);
      copyRange(*bytes.file, from + copied, step, out_);
      copied += step;
      appended(step);
    }
  }

  table_[slot] = static_cast<std::uint32_t>(end_);
  end_ += kEntryHeaderSize + bytes.size;
  nextSlot_ = slot + 1;
}

void LayoutWriter::finish() {
  flush();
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

void LayoutWriter::appended(std::int64_t count) {
  written_ += count;
  writeOut_.written(written_);
}

}  // namespace zandrop
