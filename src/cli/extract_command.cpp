#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "archive/archive_layout.h"
#include "base/failure.h"
#include "cli/commands.h"
#include "cli/progress.h"
#include "extract/entry_name.h"
#include "extract/entry_run.h"
#include "extract/extract_all.h"
#include "extract/extract_entry.h"
#include "extract/leftovers.h"
#include "platform/file.h"
#include "platform/path.h"
#include "write/layout_manifest.h"
#include "write/manifest.h"

namespace zandrop::cli {

namespace {

void reportEntryFailure(const std::string& archivePath, const EntryNumber& entryNumber,
                        const char* message) {
  reportError(archivePath + ": entry " + entryNumber.text() + ": " + message);
}

// "276 of 300 rows were not written: <why the first was not>".
std::string unwrittenRowsLine(std::size_t failed, std::size_t requested,
                              const std::string& firstFailure) {
  return std::to_string(failed) + " of " + std::to_string(requested) +
         (failed == 1 ? " rows was" : " rows were") + " not written: " + firstFailure;
}

// The manifest of a whole archive: its layout when a rewrite can keep it,
// else its table's entries in slot order, packed in the plain layout.
void describeWholeArchive(Archive& archive, const ExtractionTarget& target,
                          const std::map<EntryNumber, ManifestEntry>& written, Manifest& manifest) {
  const ArchiveLayout layout = readLayout(archive);
  const bool damaged =
      std::ranges::any_of(layout.entries, [](const PlacedEntry& entry) { return entry.damaged; });
  if (layout.unkeepable || damaged) {
    reportError(archive.path() + ": " + layout.unkeepable.value_or("an entry is damaged") +
                ": the manifest lists the table's entries only, which pack writes in the plain "
                "layout");
    for (const auto& [number, entry] : written)
      if (entry.item == ManifestItem::TableEntry) manifest.entries.push_back(entry);
    return;
  }
  std::vector<ManifestEntry> rowEntries;
  rowEntries.reserve(layout.rows.size());
  for (const ListedEntry& row : layout.rows) {
    const auto entry = written.find({row.slot + 1u, row.hiddenIndex});
    // Both read the same locked file: every row was written.
    if (entry == written.end())
      throw Failure(FailureKind::UnreadableEntry, "the archive's rows changed while it was read");
    rowEntries.push_back(entry->second);
  }
  describeLayout(archive, layout, rowEntries, target.folder, manifest);
}

// Every entry in table order, numbered slot + 1, then the hidden ones; the
// first failure ends the run.
int extractAllEntries(Archive& archive, const ExtractionTarget& target, Manifest* manifest) {
  ProgressLine progress;
  EntryNumber entryNumber;
  std::map<EntryNumber, ManifestEntry> written;
  EntryRunSteps runSteps;
  runSteps.target = [&] { return target; };
  runSteps.stopRequested = interruptRequested;
  runSteps.linking = [&](const RunEntry& entry) {
    entryNumber = entry.number;
    progress.show([&] { return "Extracting file: " + entryNumber.text(); });
  };
  if (manifest)
    runSteps.written = [&](const RunEntry& entry, const std::string& path) {
      const ListedEntry row{static_cast<std::uint16_t>(entry.number.number - 1), entry.offset,
                            readEntryHeader(archive, entry.offset), entry.number.hiddenIndex};
      written.emplace(entry.number,
                      describeExtractedEntry(archive, row, path, target.ripperMode, target.unpack));
    };
  try {
    extractAll(archive, std::move(runSteps));
    if (manifest && !interruptRequested())
      describeWholeArchive(archive, target, written, *manifest);
  } catch (const Failure& failure) {
    progress.clear();
    reportEntryFailure(archive.path(), entryNumber, failure.what());
    return kExitEntryFailed;
  }
  return kExitSuccess;
}

// The listed rows named in rows, numbered by row index; a failing row is
// reported and the others are still written.
int extractRows(Archive& archive, const ExtractionTarget& target,
                const std::vector<std::uint32_t>& rows, Manifest* manifest) {
  const std::vector<ListedEntry> listed = listEntries(archive, interruptRequested);
  if (interruptRequested()) return kExitSuccess;
  if (!rows.empty() && rows.back() >= listed.size()) {
    reportError("row " + std::to_string(rows.back()) + " does not exist: " + archive.path() +
                " has " + std::to_string(listed.size()) + " rows, numbered from 0");
    return kExitUsage;
  }
  // A manifest of selected rows puts them back at their slots, which a
  // hidden entry does not have.
  if (manifest) {
    for (const std::uint32_t row : rows) {
      if (!listed[row].hidden()) continue;
      reportError("row " + std::to_string(row) + " is hidden entry " + rowId(row, listed[row]) +
                  ", which has no slot: a manifest of selected rows lists entries of the table "
                  "only (leave out --rows to record the whole archive)");
      return kExitUsage;
    }
  }
  ProgressLine progress;
  int status = kExitSuccess;
  EntryRunSteps runSteps;
  runSteps.target = [&] { return target; };
  runSteps.stopRequested = interruptRequested;
  runSteps.linking = [&](const RunEntry& entry) {
    progress.show([&] { return "Extracting file: " + entry.number.text(); });
  };
  if (manifest)
    runSteps.written = [&](const RunEntry& entry, const std::string& path) {
      manifest->entries.push_back(describeExtractedEntry(archive, listed[entry.number.number], path,
                                                         target.ripperMode, target.unpack));
    };
  std::size_t failed = 0;
  std::string firstFailure;
  runSteps.failed = [&](const RunEntry& entry, const Failure& failure) {
    progress.clear();
    reportEntryFailure(archive.path(), entry.number, failure.what());
    if (failed++ == 0) firstFailure = failure.what();
    status = kExitEntryFailed;
  };
  EntryRun run(archive, std::move(runSteps));
  for (const std::uint32_t row : rows) {
    if (interruptRequested()) break;
    const ListedEntry& entry = listed[row];
    run.add({row, entry.offset, entry.header,
             entry.hidden() ? std::nullopt : std::optional<std::uint16_t>(entry.slot)});
  }
  run.finish();
  // The lines of many failing rows scroll away: the last line counts them.
  // A run of one row said all there is in its own line.
  if (failed > 0 && rows.size() > 1 && !interruptRequested())
    reportError(archive.path() + ": " + unwrittenRowsLine(failed, rows.size(), firstFailure));
  return status;
}

}  // namespace

int runExtract(const CliOptions& options) {
  if (!platform::isFolder(options.outputFolder)) {
    reportError("output folder " + options.outputFolder + " does not exist");
    return kExitUsage;
  }
  const bool ripperMode = options.ripperMode.value_or(ripperModeForArchive(options.archivePath));
  // Voice mode always writes .wav files; an --ext that would be ignored
  // silently is pointed out, and the run goes on as asked.
  if (options.extensionGiven && !ripperMode)
    reportError("--ext applies in ripper mode only; " + options.archivePath +
                " is extracted in voice mode" +
                (options.ripperMode ? " (as --mode voice asks)" : " (add --mode ripper)"));
  const ExtractionTarget target{ripperMode, platform::folderWithSeparator(options.outputFolder),
                                options.archivePath, modeSuffix(ripperMode, options.extension),
                                options.unpack};
  Manifest manifest{platform::archiveFileName(options.archivePath), ripperMode, {}};
  manifest.unpacked = options.unpack;
  Manifest* written = options.writeManifest ? &manifest : nullptr;
  int status = kExitSuccess;
  try {
    // A name the manifest could not hold is refused before any file is written.
    if (written) checkManifestName(manifest.archive + target.suffix);
    Archive archive = openArchive(options.archivePath);
    removeLeftovers(target.folder);
    status = options.rows ? extractRows(archive, target, *options.rows, written)
                          : extractAllEntries(archive, target, written);
  } catch (const Failure& failure) {
    reportError(failure.what());
    return kExitUsage;
  }
  if (status == kExitSuccess && interruptRequested()) {
    reportError("interrupted");
    return kExitInterrupted;
  }
  // A manifest describes a complete set of files, or is not written.
  if (status == kExitSuccess && written) {
    try {
      writeManifest(manifest, target.folder + manifestFileName(options.archivePath));
    } catch (const Failure& failure) {
      reportError(failure.what());
      return kExitEntryFailed;
    }
  }
  return status;
}

}  // namespace zandrop::cli
