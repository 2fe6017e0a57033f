#pragma once

// The archive layout. There is no file header, magic number or entry count:
// the file starts with an offset table of 4-byte little-endian slots. Slot s
// sits at byte 4*s and reads as a signed 32-bit value: the file's own size
// marks the stop slot that ends the table, 0 an empty slot, anything else the
// offset of an entry. An entry is a 10-byte header (original size, stored
// size: signed 32-bit; type: unsigned 16-bit) followed by its stored bytes.
// Reads never fail at the end of the file: bytes that are not there read as 0.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/layout.h"
#include "platform/file.h"

// The size of each read window. Builds that trade speed on large archives for
// more refills per byte read (the fuzz build) may set it smaller.
#ifndef ZANDROP_READ_WINDOW_SIZE
#define ZANDROP_READ_WINDOW_SIZE (256 * 1024)
#endif

namespace zandrop {

struct EntryHeader {
  std::int32_t originalSize = 0;
  std::int32_t storedSize = 0;
  std::uint16_t entryType = 0;
};

// An archive open for reading and locked against every other open that takes
// the lock. Reads go through a small window so that the table, the headers
// and small payloads cost few system calls; memory stays bounded whatever the
// archive says.
class Archive {
 public:
  static constexpr std::size_t kWindowSize = ZANDROP_READ_WINDOW_SIZE;

  Archive(Archive&& other) noexcept = default;
  Archive& operator=(Archive&& other) noexcept = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive() = default;

  const std::string& path() const noexcept { return path_; }
  std::int64_t size() const noexcept { return size_; }
  const platform::File& file() const noexcept { return file_; }
  // Closes the file, and with it the lock, before the object goes.
  void close() noexcept { file_.close(); }

  // Copies up to out.size() bytes from pos; returns how many the file held.
  // A negative pos delivers nothing.
  std::size_t readAt(std::int64_t pos, std::span<std::byte> out);

  // The bytes at [pos, pos + count) as far as the file holds them, valid
  // until the next read. count must not exceed kWindowSize.
  std::span<const std::byte> viewAt(std::int64_t pos, std::size_t count);

  // The bytes at [pos, pos + count) if the data window holds all of them
  // already; nothing otherwise. Reads nothing.
  std::span<const std::byte> peekAt(std::int64_t pos, std::size_t count) const noexcept;

  // Like readAt, through a window of its own, so that walking the table
  // between reads of the entries does not throw away either window.
  std::size_t readTableAt(std::int64_t pos, std::span<std::byte> out);

 private:
  // A run of file bytes held in memory, read at the position first asked for.
  struct Window {
    std::vector<std::byte> bytes;
    std::int64_t pos = 0;
    std::size_t length = 0;
  };

  friend Archive openArchive(const std::string& path);
  Archive(std::string path, platform::File file, std::int64_t size);

  std::span<const std::byte> viewThrough(Window& window, std::int64_t pos, std::size_t count);
  std::size_t readThrough(Window& window, std::int64_t pos, std::span<std::byte> out);
  std::size_t readDirect(std::int64_t pos, std::span<std::byte> out);

  std::string path_;
  platform::File file_;
  std::int64_t size_ = 0;
  Window data_;
  Window table_;
};

// Opens an existing regular file read-only, with no other open that asks for
// it exclusively allowed until it is closed. Throws "Cannot open file <path>"
// when the file is missing, unreadable, not a regular file, or held by
// another open.
Archive openArchive(const std::string& path);

// The value of slot s; bytes past the end of the file read as 0.
std::int32_t readSlot(Archive& archive, std::uint16_t slot);

// The header at entryOffset; bytes past the end of the file, and every byte
// of a header at a negative offset, read as 0.
EntryHeader readEntryHeader(Archive& archive, std::int32_t entryOffset);

// The header that 10 bytes encode.
EntryHeader decodeEntryHeader(const std::byte* bytes);

}  // namespace zandrop
