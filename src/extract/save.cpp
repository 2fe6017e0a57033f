#include "extract/save.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "archive/failure.h"
#include "extract/output_file.h"

namespace zandrop {

namespace {

constexpr std::size_t kCopyChunk = 1024 * 1024;

// Copies through a bounded buffer; used where the kernel cannot copy between
// the two files itself.
void copyThroughBuffer(Archive& archive, std::int64_t from, std::int64_t count, OutputFile& out) {
  std::vector<std::byte> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk)));
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk));
    const std::size_t got = archive.readAt(from, std::span(chunk.data(), want));
    if (got != want) throw streamReadError();
    out.write(std::span(chunk.data(), got));
    from += static_cast<std::int64_t>(got);
    count -= static_cast<std::int64_t>(got);
  }
}

// Lets the kernel copy a large run of archive bytes, without passing them
// through this process.
void copyLarge(Archive& archive, std::int64_t from, std::int64_t count, OutputFile& out) {
  loff_t inPos = from;
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 30));
    const ssize_t copied =
        ::copy_file_range(archive.descriptor(), &inPos, out.descriptor(), nullptr, want, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && isOutputFull(errno)) throw streamWriteError(errno);
    if (copied < 0) return copyThroughBuffer(archive, inPos, count, out);
    if (copied == 0) throw streamReadError();  // the archive shrank
    count -= copied;
  }
}

}  // namespace

void saveEntryFile(Archive& archive, const EntryPayload& payload, const std::string& path) {
  OutputFile out(path);
  const std::byte lead[1] = {payload.leadByte.value_or(std::byte{0})};
  const std::span<const std::byte> leadBytes(lead, payload.leadByte ? 1 : 0);

  if (payload.copyCount <= static_cast<std::int64_t>(Archive::kWindowSize)) {
    const auto count = static_cast<std::size_t>(payload.copyCount);
    const auto bytes =
        count == 0 ? std::span<const std::byte>() : archive.viewAt(payload.sourceOffset, count);
    if (bytes.size() != count) throw streamReadError();
    out.write(leadBytes, bytes);
  } else {
    out.write(leadBytes);
    copyLarge(archive, payload.sourceOffset, payload.copyCount, out);
  }
  out.commit();
}

}  // namespace zandrop
