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
#include "write/extraction_manifest.h"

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

// Every entry in table order, numbered slot + 1, then the hidden ones; the
// first failure ends the run.
int extractAllEntries(Archive& archive, const ExtractionTarget& target,
                      ExtractionManifest* manifest) {
  ProgressLine progress;
  EntryNumber entryNumber;
  EntryRunSteps runSteps;
  runSteps.target = [&] { return target; };
  runSteps.stopRequested = interruptRequested;
  runSteps.linking = [&](const RunEntry& entry) {
    entryNumber = entry.number;
    progress.show([&] { return "Extracting file: " + entryNumber.text(); });
  };
  if (manifest)
    runSteps.written = [&](const RunEntry& entry, const std::string& path) {
      manifest->written(archive, entry, path);
    };
  try {
    extractAll(archive, std::move(runSteps));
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
                const std::vector<std::uint32_t>& rows, ExtractionManifest* manifest) {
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
      manifest->written(archive, listed[entry.number.number], entry.number, path);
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
  std::optional<ExtractionManifest> manifest;
  std::optional<Archive> archive;
  int status = kExitSuccess;
  try {
    if (options.writeManifest) manifest.emplace(options.archivePath, target);
    ExtractionManifest* written = manifest ? &*manifest : nullptr;
    archive.emplace(openArchive(options.archivePath));
    removeLeftovers(target.folder);
    status = options.rows ? extractRows(*archive, target, *options.rows, written)
                          : extractAllEntries(*archive, target, written);
  } catch (const Failure& failure) {
    reportError(failure.what());
    return kExitUsage;
  }
  if (status == kExitSuccess && interruptRequested()) {
    reportError("interrupted");
    return kExitInterrupted;
  }
  // A manifest describes a complete set of files, or is not written.
  if (status == kExitSuccess && manifest) {
    std::string warning;
    const auto reportWarning = [&] {
      if (!warning.empty()) reportError(archive->path() + ": " + warning);
    };
    try {
      if (options.rows)
        manifest->saveSelectedRows();
      else
        manifest->saveWholeArchive(*archive, &warning);
    } catch (const Failure& failure) {
      reportWarning();
      reportError(failure.what());
      return kExitEntryFailed;
    }
    reportWarning();
  }
  return status;
}

}  // namespace zandrop::cli
