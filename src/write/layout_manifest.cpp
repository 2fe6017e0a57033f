/*
 * Turns an archive's layout into a manifest in file order: the bytes between the table and the
 * first entry, then each entry followed by its hidden entries or by the bytes up to the next one.
 * Short runs of loose bytes are kept in the manifest, longer ones are saved as files.
 */
#include "write/layout_manifest.h"

#include "extract/copy_range.h"
#include "extract/payload.h"
#include "extract/save.h"
#include "platform/path.h"

namespace zandrop {

namespace {

// Bytes of no entry from offset on, inline or saved into a file.
ManifestEntry bytesItem(Archive& archive, std::int64_t offset, std::int64_t size,
                        const std::string& folder) {
  ManifestEntry item;
  item.item = ManifestItem::Bytes;
  if (size <= kInlineBytesLimit) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    readExactly(archive.file(), offset, std::as_writable_bytes(std::span(bytes)));
    item.bytes = std::move(bytes);
    return item;
  }
  // The manifest gets the bare name; the folder is put in front only for saving.
  item.file = bytesFileName(archive.path(), offset);
  saveEntryFile(archive, {std::nullopt, offset, size}, folder + item.file);
  return item;
}

}  // namespace

std::string bytesFileName(const std::string& archivePath, std::int64_t offset) {
  return platform::archiveFileName(archivePath) + "_bytes_at_" + std::to_string(offset) + ".bin";
}

void describeLayout(Archive& archive, const ArchiveLayout& layout,
                    std::span<const ManifestEntry> rowEntries, const std::string& folder,
                    Manifest& manifest) {
  manifest.tableSlots = static_cast<std::uint32_t>(layout.tableSize / kSlotSize);
  manifest.entries.clear();
  const auto addBytes = [&](std::int64_t from, std::int64_t to) {
    if (to > from) manifest.entries.push_back(bytesItem(archive, from, to - from, folder));
  };
  addBytes(layout.tableSize, layout.firstEntryOffset());
  for (const PlacedEntry& entry : layout.entries) {
    const std::span<const std::uint32_t> tableRows = layout.tableRowsOf(entry);
    // Several slots can point at one entry. The first row's description stands for it, and the
    // other rows add only their slot and file name, so the entry is listed once.
    ManifestEntry described = rowEntries[tableRows.front()];
    for (std::size_t i = 1; i < tableRows.size(); ++i) {
      const std::uint32_t row = tableRows[i];
      described.sharedWith.push_back({layout.rows[row].slot, rowEntries[row].file});
    }
    manifest.entries.push_back(std::move(described));
    for (std::uint32_t k = 0; k < entry.hiddenCount; ++k)
      manifest.entries.push_back(rowEntries[entry.firstHiddenRow + k]);
    // Behind an entry with hidden entries no loose bytes are listed: its hidden rows stand for
    // that space.
    if (entry.hiddenCount == 0) addBytes(entry.end, entry.gapEnd);
  }
}

}  // namespace zandrop
