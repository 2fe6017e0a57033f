#include "write/extraction_manifest.h"

#include <algorithm>

#include "archive/archive_layout.h"
#include "base/failure.h"
#include "platform/path.h"
#include "write/layout_manifest.h"

namespace zandrop {

ExtractionManifest::ExtractionManifest(const std::string& archivePath,
                                       const ExtractionTarget& target)
    : manifest_{platform::archiveFileName(archivePath), target.ripperMode, {}},
      target_(target),
      path_(target.folder + manifestFileName(archivePath)) {
  manifest_.unpacked = target.unpack;
  // Refused before any file is written: a manifest that cannot name the
  // files would make the run useless for putting them back.
  checkManifestName(manifest_.archive + target.suffix);
}

void ExtractionManifest::written(Archive& archive, const ListedEntry& row,
                                 const EntryNumber& number, const std::string& path) {
  indexOf_.emplace(number, manifest_.entries.size());
  manifest_.entries.push_back(
      describeExtractedEntry(archive, row, path, target_.ripperMode, target_.unpack));
}

void ExtractionManifest::written(Archive& archive, const RunEntry& entry, const std::string& path) {
  const ListedEntry row{static_cast<std::uint16_t>(entry.number.number - 1), entry.offset,
                        entry.header, entry.number.hiddenIndex};
  written(archive, row, entry.number, path);
}

void ExtractionManifest::saveWholeArchive(Archive& archive, std::string* warning) {
  std::vector<ManifestEntry> written = std::move(manifest_.entries);
  manifest_.entries.clear();
  const ArchiveLayout layout = readLayout(archive);
  const bool damaged =
      std::ranges::any_of(layout.entries, [](const PlacedEntry& entry) { return entry.damaged; });
  if (layout.unkeepable || damaged) {
    // The entries of the table, by slot, are still worth a manifest: pack
    // puts them back in the plain layout.
    if (warning)
      *warning = layout.unkeepable.value_or("an entry is damaged") +
                 ": the manifest lists the table's entries only, which pack writes in the plain "
                 "layout";
    for (const auto& [number, index] : indexOf_)
      if (written[index].item == ManifestItem::TableEntry)
        manifest_.entries.push_back(std::move(written[index]));
  } else {
    std::vector<ManifestEntry> rowEntries;
    rowEntries.reserve(layout.rows.size());
    for (const ListedEntry& row : layout.rows) {
      const auto index = indexOf_.find({row.slot + 1u, row.hiddenIndex});
      // The run read the same locked file: every row was written.
      if (index == indexOf_.end())
        throw Failure(FailureKind::UnreadableEntry, "the archive's rows changed while it was read");
      rowEntries.push_back(std::move(written[index->second]));
    }
    describeLayout(archive, layout, rowEntries, target_.folder, manifest_);
  }
  writeManifest(manifest_, path_);
}

void ExtractionManifest::saveSelectedRows() { writeManifest(manifest_, path_); }

}  // namespace zandrop
