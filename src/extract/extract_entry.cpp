/*
 * Turns one archive entry into one output file by one of two routes, both of which check the
 * payload against the archive before a path is built or a file created. Packed entries are
 * expanded when the target asks for it; the rest go through saveEntryFile with their stored bytes.
 */
#include "extract/extract_entry.h"

#include "archive/packed_format.h"
#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/save.h"
#include "extract/unpacked_copy.h"
#include "platform/output_file.h"

namespace zandrop {

std::string extractEntryFile(Archive& archive, std::int32_t entryOffset, const EntryHeader& header,
                             const EntryNumber& entryNumber, const ExtractionTarget& target,
                             std::optional<std::uint16_t> slot) {
  checkSuffix(target.suffix);
  if (target.unpack && isPackedType(header.entryType)) {
    const EntryPayload payload = checkEntryPayload(archive.size(), entryOffset, header,
                                                   target.ripperMode, true, entryNumber, slot);
    std::string path = entryFilePath(target.folder, target.archivePath, entryNumber, target.suffix);
    // If unpacking throws, commit is never reached and the destructor discards the partial output.
    OutputFile out(path);
    writeUnpacked(archive.file(), payload, out, entryNumber.text());
    out.commit();
    return path;
  }
  // Without target.unpack, an entry of a packed type also lands here and is written still packed.
  const EntryPayload payload = readEntryPayload(archive, entryOffset, header.storedSize,
                                                target.ripperMode, entryNumber, slot);
  std::string path = entryFilePath(target.folder, target.archivePath, entryNumber, target.suffix);
  saveEntryFile(archive, payload, path);
  return path;
}

std::string modeSuffix(bool ripperMode, const std::string& userExtension) {
  return ripperMode ? userExtension : std::string(kVoiceSuffix);
}

}  // namespace zandrop
