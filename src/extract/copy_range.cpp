#include "extract/copy_range.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "archive/failure.h"

namespace zandrop {

namespace {

constexpr std::size_t kCopyChunk = 1024 * 1024;

void copyThroughBuffer(int fromFd, std::int64_t from, std::int64_t count, OutputFile& out) {
  std::vector<std::byte> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk)));
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk));
    readExactly(fromFd, from, std::span(chunk.data(), want));
    out.write(std::span(chunk.data(), want));
    from += static_cast<std::int64_t>(want);
    count -= static_cast<std::int64_t>(want);
  }
}

}  // namespace

void readExactly(int fd, std::int64_t pos, std::span<std::byte> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd, out.data() + done, out.size() - done,
                                static_cast<off_t>(pos) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw streamReadError();
    done += static_cast<std::size_t>(got);
  }
}

void copyRange(int fromFd, std::int64_t from, std::int64_t count, OutputFile& out) {
  loff_t inPos = from;
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 30));
    const ssize_t copied = ::copy_file_range(fromFd, &inPos, out.descriptor(), nullptr, want, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && isOutputFull(errno)) throw streamWriteError(errno);
    if (copied < 0) return copyThroughBuffer(fromFd, inPos, count, out);
    if (copied == 0) throw streamReadError();  // the source is shorter than it said
    count -= copied;
  }
}

}  // namespace zandrop
