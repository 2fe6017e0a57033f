#include "extract/extract_entry.h"

#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/save.h"

namespace zandrop {

std::string ExtractEntryFile(TArchive& archive, std::int32_t entryOffset,
                             std::int32_t storedSize, std::uint16_t entryNumber,
                             const ExtractionTarget& target) {
  CheckSuffix(target.Suffix);
  const TEntryPayload payload = ReadEntryPayload(archive, entryOffset, storedSize, target.RipperMode);
  std::string path = EntryFilePath(target.Folder, target.ArchivePath, entryNumber, target.Suffix);
  SaveEntryFile(archive, payload, path);
  return path;
}

std::string ModeSuffix(bool ripperMode, const std::string& userExtension) {
  return ripperMode ? userExtension : std::string(kVoiceSuffix);
}

}  // namespace zandrop
