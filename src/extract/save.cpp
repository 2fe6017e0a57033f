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
void CopyThroughBuffer(TArchive& archive, std::int64_t from, std::int64_t count,
                       TOutputFile& out) {
  std::vector<std::byte> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk)));
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyChunk));
    const std::size_t got = archive.ReadAt(from, std::span(chunk.data(), want));
    if (got != want) throw StreamReadError();
    out.Write(std::span(chunk.data(), got));
    from += static_cast<std::int64_t>(got);
    count -= static_cast<std::int64_t>(got);
  }
}

// Lets the kernel copy a large run of archive bytes, without passing them
// through this process.
void CopyLarge(TArchive& archive, std::int64_t from, std::int64_t count, TOutputFile& out) {
  loff_t inPos = from;
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 30));
    const ssize_t copied =
        ::copy_file_range(archive.Descriptor(), &inPos, out.Descriptor(), nullptr, want, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && IsOutputFull(errno)) throw StreamWriteError();
    if (copied < 0) return CopyThroughBuffer(archive, inPos, count, out);
    if (copied == 0) throw StreamReadError();  // the archive shrank
    count -= copied;
  }
}

}  // namespace

void SaveEntryFile(TArchive& archive, const TEntryPayload& payload, const std::string& path) {
  TOutputFile out(path);
  const std::byte lead[1] = {payload.LeadByte.value_or(std::byte{0})};
  const std::span<const std::byte> leadBytes(lead, payload.LeadByte ? 1 : 0);

  if (payload.CopyCount <= static_cast<std::int64_t>(TArchive::kWindowSize)) {
    const auto count = static_cast<std::size_t>(payload.CopyCount);
    const auto bytes = count == 0 ? std::span<const std::byte>()
                                  : archive.ViewAt(payload.SourceOffset, count);
    if (bytes.size() != count) throw StreamReadError();
    out.Write(leadBytes, bytes);
  } else {
    out.Write(leadBytes);
    CopyLarge(archive, payload.SourceOffset, payload.CopyCount, out);
  }
  out.Commit();
}

}  // namespace zandrop
