/*
 * Copies a byte range of a file to an output, by kernel copies first and through a buffer once the
 * kernel reports an error other than a full output. Reads name their position explicitly, so pos
 * and count alone carry the progress from one way to the other.
 */
#include "extract/copy_range.h"

#include <algorithm>
#include <vector>

#include "base/failure.h"

namespace zandrop {

namespace {

constexpr std::size_t kCopyChunk = 1024 * 1024;
constexpr std::int64_t kKernelCopyChunk = 1 << 30;

void copyThroughBuffer(const platform::File& from, std::int64_t pos, std::int64_t count,
                       OutputFile& out) {
  // The buffer is never larger than the range: 2.5 MiB goes through 1 MiB in three passes, the
  // last of 0.5 MiB.
  std::vector<std::byte> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk)));
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk));
    readExactly(from, pos, std::span(chunk.data(), want));
    out.write(std::span(chunk.data(), want));
    pos += static_cast<std::int64_t>(want);
    count -= static_cast<std::int64_t>(want);
  }
}

}  // namespace

void readExactly(const platform::File& from, std::int64_t pos, std::span<std::byte> out) {
  if (from.readAt(pos, out).count != out.size()) throw streamReadError();
}

void copyRange(const platform::File& from, std::int64_t pos, std::int64_t count, OutputFile& out) {
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min(count, kKernelCopyChunk));
    const platform::IoResult copied = platform::copyInKernel(from, pos, out.file(), want);
    // Has to come before the fallback below, which takes every other error as a reason to copy
    // through the buffer.
    if (copied.error != 0 && platform::isOutputFull(copied.error))
      throw streamWriteError(copied.error);
    // Earlier passes have already moved pos and count, so the buffer takes over at the first byte
    // not yet copied.
    if (copied.error != 0) return copyThroughBuffer(from, pos, count, out);
    if (copied.count == 0) throw streamReadError();  // the source is shorter than it said
    pos += static_cast<std::int64_t>(copied.count);
    count -= static_cast<std::int64_t>(copied.count);
  }
}

}  // namespace zandrop
