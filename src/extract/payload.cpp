#include "extract/payload.h"

#include "archive/packed_format.h"
#include "base/failure.h"

namespace zandrop {

EntryPayload checkEntryPayload(std::int64_t archiveSize, std::int32_t entryOffset,
                               std::int32_t storedSize, bool ripperMode, std::int64_t entryNumber) {
  if (storedSize < 0) throw outOfMemoryWhileExpanding();
  if (!ripperMode && storedSize == 0) throw emptyVoiceEntry();
  if (entryOffset < 0) throw entryBeforeStartOfFile(entryNumber, entryOffset);

  EntryPayload payload;
  payload.sourceOffset = entryOffset + kEntryHeaderSize;
  payload.copyCount = storedSize;
  if (!ripperMode) {
    payload.leadByte = kVoiceLeadByte;
    payload.sourceOffset += 1;  // the stored first byte is replaced, never read
    payload.copyCount -= 1;
  }
  // The size is checked against the file before any memory or file exists,
  // so a hostile size costs nothing.
  const std::int64_t neededEnd = payload.sourceOffset + payload.copyCount;
  if (payload.copyCount > 0 && neededEnd > archiveSize)
    throw entryPastEndOfFile(entryNumber, neededEnd, archiveSize);
  return payload;
}

EntryPayload checkEntryPayload(std::int64_t archiveSize, std::int32_t entryOffset,
                               const EntryHeader& header, bool ripperMode, bool unpack,
                               std::int64_t entryNumber) {
  if (!unpack || !isPackedType(header.entryType))
    return checkEntryPayload(archiveSize, entryOffset, header.storedSize, ripperMode, entryNumber);
  if (header.storedSize < 0) throw outOfMemoryWhileExpanding();
  if (!ripperMode && header.originalSize == 0) throw emptyVoiceEntry();
  if (entryOffset < 0) throw entryBeforeStartOfFile(entryNumber, entryOffset);
  EntryPayload payload;
  payload.sourceOffset = entryOffset + kEntryHeaderSize;
  payload.copyCount = header.storedSize;
  payload.packedType = header.entryType;
  payload.originalSize = header.originalSize;
  if (!ripperMode) payload.leadByte = kVoiceLeadByte;
  const std::int64_t neededEnd = payload.sourceOffset + payload.copyCount;
  if (payload.copyCount > 0 && neededEnd > archiveSize)
    throw entryPastEndOfFile(entryNumber, neededEnd, archiveSize);
  return payload;
}

EntryPayload readEntryPayload(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                              bool ripperMode, std::int64_t entryNumber) {
  const EntryPayload payload =
      checkEntryPayload(archive.size(), entryOffset, storedSize, ripperMode, entryNumber);
  // A small payload is pulled into the read window now, so a file that shrank
  // since it was opened fails here, before the output file is created.
  if (payload.copyCount > 0 &&
      payload.copyCount <= static_cast<std::int64_t>(Archive::kWindowSize)) {
    const auto count = static_cast<std::size_t>(payload.copyCount);
    if (archive.viewAt(payload.sourceOffset, count).size() != count) throw streamReadError();
  }
  return payload;
}

}  // namespace zandrop
