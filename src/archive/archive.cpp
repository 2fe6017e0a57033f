/*
 * Serves archive reads from two in-memory windows, one for entry data and one for the offset
 * table, so that alternating between them keeps both loaded. Reads by position pass through
 * readThrough and viewThrough, which refill a window from the file when it lacks the requested
 * range; requests larger than a window go straight to the file. The free functions at the end
 * decode little-endian slots and entry headers from those reads, starting from zeroed buffers so
 * that short reads still decode.
 */
#include "archive/archive.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/failure.h"

namespace zandrop {

namespace {

// Works from the highest byte down, so bytes 2C 01 00 00 give 300. The sum is built unsigned
// because shifting into a sign bit is avoided that way; FF FF FF FF then converts to -1.
std::int32_t decodeInt32(const std::byte* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint32_t>(bytes[i]);
  return static_cast<std::int32_t>(value);
}

std::uint16_t decodeUInt16(const std::byte* bytes) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[0]) |
                                    (std::to_integer<unsigned>(bytes[1]) << 8));
}

}  // namespace

Archive::Archive(std::string path, platform::File file, std::int64_t size)
    : path_(std::move(path)), file_(std::move(file)), size_(size) {}

std::size_t Archive::readDirect(std::int64_t pos, std::span<std::byte> out) {
  // A read error delivers what was read before it, as the end of the file does.
  return file_.readAt(pos, out).count;
}

std::span<const std::byte> Archive::viewThrough(Window& window, std::int64_t pos,
                                                std::size_t count) {
  // A view cannot be longer than the window behind it, so a larger count is cut here, not
  // reported.
  count = std::min(count, kWindowSize);
  if (pos < 0 || pos >= size_) return {};
  const bool inside =
      pos >= window.pos && pos + static_cast<std::int64_t>(count) <=
                               window.pos + static_cast<std::int64_t>(window.length);
  // A refill starts at pos itself, even if part of the range was already held. In a 100-byte file,
  // asking for 10 bytes at 95 reloads from 95 and yields the 5 that exist. The refill overwrites
  // the buffer, which is what ends the validity of earlier views.
  if (!inside) {
    // Never more memory than the archive holds.
    if (window.bytes.empty())
      window.bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(kWindowSize, size_)));
    window.pos = pos;
    window.length = readDirect(pos, window.bytes);
  }
  const auto start = static_cast<std::size_t>(pos - window.pos);
  const std::size_t available = window.length > start ? window.length - start : 0;
  return {window.bytes.data() + start, std::min(count, available)};
}

std::size_t Archive::readThrough(Window& window, std::int64_t pos, std::span<std::byte> out) {
  if (pos < 0) return 0;
  // viewThrough would cut such a request to the window size, so it bypasses the window and leaves
  // its contents as they were.
  if (out.size() > kWindowSize) return readDirect(pos, out);
  const auto view = viewThrough(window, pos, out.size());
  // An empty view or out may carry a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!view.empty()) std::memcpy(out.data(), view.data(), view.size());
  return view.size();
}

std::span<const std::byte> Archive::viewAt(std::int64_t pos, std::size_t count) {
  return viewThrough(data_, pos, count);
}

// All or nothing, unlike viewAt: a partly held range gives an empty span, so a caller that gets
// bytes can decode all count of them.
std::span<const std::byte> Archive::peekAt(std::int64_t pos, std::size_t count) const noexcept {
  const Window& window = data_;
  if (pos < window.pos || pos + static_cast<std::int64_t>(count) >
                              window.pos + static_cast<std::int64_t>(window.length))
    return {};
  return {window.bytes.data() + (pos - window.pos), count};
}

std::size_t Archive::readAt(std::int64_t pos, std::span<std::byte> out) {
  return readThrough(data_, pos, out);
}

std::size_t Archive::readTableAt(std::int64_t pos, std::span<std::byte> out) {
  return readThrough(table_, pos, out);
}

Archive openArchive(const std::string& path) {
  platform::OpenedFile opened = platform::openForReading(path, platform::Sharing::Exclusive);
  if (!opened.file.isOpen()) throw cannotOpenFile(path, opened.error);
  return Archive(path, std::move(opened.file), opened.size);
}

std::int32_t readSlot(Archive& archive, std::uint16_t slot) {
  std::byte bytes[4] = {};
  archive.readTableAt(kSlotSize * slot, bytes);
  return decodeInt32(bytes);
}

EntryHeader readEntryHeader(Archive& archive, std::int32_t entryOffset) {
  std::byte bytes[10] = {};
  archive.readAt(entryOffset, bytes);  // a negative offset delivers nothing
  return decodeEntryHeader(bytes);
}

EntryHeader decodeEntryHeader(const std::byte* bytes) {
  return {decodeInt32(bytes), decodeInt32(bytes + 4), decodeUInt16(bytes + 8)};
}

}  // namespace zandrop
