#include "extract/extract_entry.h"

#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/save.h"

namespace zandrop {

std::string extractEntryFile(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                             const EntryNumber& entryNumber, const ExtractionTarget& target) {
  checkSuffix(target.suffix);
  const EntryPayload payload =
      readEntryPayload(archive, entryOffset, storedSize, target.ripperMode, entryNumber.number);
  std::string path = entryFilePath(target.folder, target.archivePath, entryNumber, target.suffix);
  saveEntryFile(archive, payload, path);
  return path;
}

std::string modeSuffix(bool ripperMode, const std::string& userExtension) {
  return ripperMode ? userExtension : std::string(kVoiceSuffix);
}

}  // namespace zandrop
