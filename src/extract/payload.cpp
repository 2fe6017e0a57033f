#include "extract/payload.h"

#include <string>

#include "archive/packed_format.h"
#include "base/failure.h"

namespace zandrop {

namespace {

// "5 (slot 4)", or "5" where the slot is not known.
std::string entryLabel(const EntryNumber& entryNumber, std::optional<std::uint16_t> slot) {
  std::string label = entryNumber.text();
  if (slot) label += " (slot " + std::to_string(*slot) + ")";
  return label;
}

// A header outside the file reads as zeros, so the sizes it gives would
// blame the entry for being empty: where it lies is checked before them.
void checkHeaderInside(std::int64_t archiveSize, std::int32_t entryOffset,
                       const EntryNumber& entryNumber, std::optional<std::uint16_t> slot) {
  if (entryOffset < 0) throw entryBeforeStartOfFile(entryLabel(entryNumber, slot), entryOffset);
  const std::int64_t headerEnd = std::int64_t{entryOffset} + kEntryHeaderSize;
  if (headerEnd > archiveSize)
    throw entryHeaderPastEndOfFile(entryLabel(entryNumber, slot), entryOffset, headerEnd,
                                   archiveSize);
}

}  // namespace

EntryPayload checkEntryPayload(std::int64_t archiveSize, std::int32_t entryOffset,
                               std::int32_t storedSize, bool ripperMode,
                               const EntryNumber& entryNumber, std::optional<std::uint16_t> slot) {
  checkHeaderInside(archiveSize, entryOffset, entryNumber, slot);
  if (storedSize < 0) throw outOfMemoryWhileExpanding();
  if (!ripperMode && storedSize == 0) throw emptyVoiceEntry();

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
    throw entryPastEndOfFile(entryNumber.number, neededEnd, archiveSize);
  return payload;
}

EntryPayload checkEntryPayload(std::int64_t archiveSize, std::int32_t entryOffset,
                               const EntryHeader& header, bool ripperMode, bool unpack,
                               const EntryNumber& entryNumber, std::optional<std::uint16_t> slot) {
  if (!unpack || !isPackedType(header.entryType))
    return checkEntryPayload(archiveSize, entryOffset, header.storedSize, ripperMode, entryNumber,
                             slot);
  checkHeaderInside(archiveSize, entryOffset, entryNumber, slot);
  if (header.storedSize < 0) throw outOfMemoryWhileExpanding();
  if (!ripperMode && header.originalSize == 0) throw emptyVoiceEntry();
  EntryPayload payload;
  payload.sourceOffset = entryOffset + kEntryHeaderSize;
  payload.copyCount = header.storedSize;
  payload.packedType = header.entryType;
  payload.originalSize = header.originalSize;
  if (!ripperMode) payload.leadByte = kVoiceLeadByte;
  const std::int64_t neededEnd = payload.sourceOffset + payload.copyCount;
  if (payload.copyCount > 0 && neededEnd > archiveSize)
    throw entryPastEndOfFile(entryNumber.number, neededEnd, archiveSize);
  return payload;
}

EntryPayload readEntryPayload(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                              bool ripperMode, const EntryNumber& entryNumber,
                              std::optional<std::uint16_t> slot) {
  const EntryPayload payload =
      checkEntryPayload(archive.size(), entryOffset, storedSize, ripperMode, entryNumber, slot);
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
