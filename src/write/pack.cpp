#include "write/pack.h"

#include <cstdint>

#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/leftovers.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "write/input_file.h"
#include "write/layout_writer.h"

namespace zandrop {

namespace {

Failure emptyLeadFile(const std::string& path) {
  return {FailureKind::InputFailed,
          path + " is empty: it has no first byte for the manifest's lead_byte to replace"};
}

EntryHeader packedHeader(const ManifestEntry& entry, std::int64_t fileSize) {
  const auto storedSize = static_cast<std::int32_t>(fileSize);  // the writer checks the range
  EntryHeader header;
  header.entryType = entry.type.value_or(0);
  const bool edited = header.entryType == 0 && entry.storedSize && *entry.storedSize != fileSize;
  header.originalSize = edited ? storedSize : entry.originalSize.value_or(storedSize);
  return header;
}

}  // namespace

void checkStop(const StopRequest& stopRequested) {
  if (stopRequested && stopRequested()) throw interrupted();
}

void packFiles(const std::string& outputPath, const std::vector<std::string>& files,
               const StopRequest& stopRequested) {
  removeLeftovers(platform::folderOfPath(outputPath));
  OutputFile out(outputPath);
  LayoutWriter writer(out, static_cast<std::int64_t>(files.size()) - 1);
  writer.stopWhen(stopRequested);
  for (std::size_t slot = 0; slot < files.size(); ++slot) {
    checkStop(stopRequested);
    const InputFile file(files[slot]);
    const auto size = static_cast<std::int32_t>(file.size());
    writer.add(static_cast<std::uint16_t>(slot), {size, size, 0}, file.bytes());
  }
  writer.finish();
  out.commit();
}

void packManifest(const std::string& outputPath, const Manifest& manifest,
                  const std::string& folder, const StopRequest& stopRequested) {
  removeLeftovers(platform::folderOfPath(outputPath));
  OutputFile out(outputPath);
  LayoutWriter writer(out, manifest.entries.empty() ? -1 : manifest.entries.back().slot);
  writer.stopWhen(stopRequested);
  for (const ManifestEntry& entry : manifest.entries) {
    checkStop(stopRequested);
    const InputFile file(platform::isAbsolutePath(entry.file) ? entry.file : folder + entry.file);
    // A voice manifest lists the WAV files of a voice archive: anything else
    // would give the game an entry it cannot play.
    std::optional<std::byte> firstByte;
    if (!manifest.ripperMode) {
      if (entry.leadByte && file.size() == 0) throw emptyLeadFile(file.path());
      file.checkIsWav();
      if (entry.leadByte) firstByte = static_cast<std::byte>(*entry.leadByte);
    }
    writer.add(entry.slot, packedHeader(entry, file.size()), file.bytes(firstByte));
  }
  writer.finish();
  out.commit();
}

}  // namespace zandrop
