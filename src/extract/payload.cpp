#include "extract/payload.h"

#include "archive/failure.h"

namespace zandrop {

TEntryPayload ReadEntryPayload(TArchive& archive, std::int32_t entryOffset,
                               std::int32_t storedSize, bool ripperMode) {
  if (storedSize < 0) throw OutOfMemoryWhileExpanding();
  if (!ripperMode && storedSize == 0) throw EmptyVoiceEntry();
  if (entryOffset < 0) throw StreamReadError();

  TEntryPayload payload;
  payload.SourceOffset = entryOffset + kEntryHeaderSize;
  payload.CopyCount = storedSize;
  if (!ripperMode) {
    payload.LeadByte = kVoiceLeadByte;
    payload.SourceOffset += 1;  // the stored first byte is replaced, never read
    payload.CopyCount -= 1;
  }
  // The size is checked against the file before any memory or file exists,
  // so a hostile size costs nothing.
  if (payload.CopyCount > 0 && payload.SourceOffset + payload.CopyCount > archive.Size())
    throw StreamReadError();
  // A small payload is pulled into the read window now, so a file that shrank
  // since it was opened fails here, before the output file is created.
  if (payload.CopyCount > 0 && payload.CopyCount <= static_cast<std::int64_t>(TArchive::kWindowSize)) {
    const auto count = static_cast<std::size_t>(payload.CopyCount);
    if (archive.ViewAt(payload.SourceOffset, count).size() != count) throw StreamReadError();
  }
  return payload;
}

}  // namespace zandrop
