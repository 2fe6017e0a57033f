/*
 * Saves a checked payload through a temporary output, taking small payloads from the archive's
 * read window and handing larger ones to copyRange.
 */
#include "extract/save.h"

#include "base/failure.h"
#include "extract/copy_range.h"
#include "platform/output_file.h"

namespace zandrop {

void saveEntryFile(Archive& archive, const EntryPayload& payload, const std::string& path) {
  OutputFile out(path);
  const std::byte lead[1] = {payload.leadByte.value_or(std::byte{0})};
  // The span is empty without a lead byte, so the placeholder zero never reaches the file.
  const std::span<const std::byte> leadBytes(lead, payload.leadByte ? 1 : 0);

  if (payload.copyCount <= static_cast<std::int64_t>(Archive::kWindowSize)) {
    const auto count = static_cast<std::size_t>(payload.copyCount);
    const auto bytes =
        count == 0 ? std::span<const std::byte>() : archive.viewAt(payload.sourceOffset, count);
    // Throwing before commit leaves path as it was.
    if (bytes.size() != count) throw streamReadError();
    out.write(leadBytes, bytes);
  } else {
    out.write(leadBytes);
    copyRange(archive.file(), payload.sourceOffset, payload.copyCount, out);
  }
  out.commit();
}

}  // namespace zandrop
