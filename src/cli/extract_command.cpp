#include <sys/stat.h>

#include <string>

#include "archive/failure.h"
#include "archive/table_walk.h"
#include "cli/commands.h"
#include "cli/entry_listing.h"
#include "cli/progress.h"
#include "extract/entry_name.h"
#include "extract/extract_entry.h"

namespace zandrop::cli {

namespace {

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void reportEntryFailure(const std::string& archivePath, unsigned entryNumber, const char* message) {
  reportError(archivePath + ": entry " + std::to_string(entryNumber) + ": " + message);
}

// Every entry in table order, numbered slot + 1; the first failure ends the run.
int extractAllEntries(Archive& archive, const ExtractionTarget& target) {
  ProgressLine progress;
  std::size_t written = 0;
  std::uint16_t entryNumber = 0;
  TableWalkSteps steps;
  steps.stopRequested = interruptRequested;
  steps.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    entryNumber = static_cast<std::uint16_t>(slot + 1);
    progress.show([&] { return "Extracting file: " + std::to_string(entryNumber); });
    const std::int32_t storedSize = readEntryHeader(archive, offset).storedSize;
    extractEntryFile(archive, offset, storedSize, entryNumber, target);
    ++written;
  };
  try {
    walkOffsetTable(archive, steps);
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
                const std::vector<std::uint32_t>& rows) {
  const std::vector<ListedEntry> listed = listEntries(archive, interruptRequested);
  if (interruptRequested()) return kExitSuccess;
  if (!rows.empty() && rows.back() >= listed.size()) {
    reportError("row " + std::to_string(rows.back()) + " does not exist: " + archive.path() +
                " has " + std::to_string(listed.size()) + " rows, numbered from 0");
    return kExitUsage;
  }
  ProgressLine progress;
  int status = kExitSuccess;
  for (const std::uint32_t row : rows) {
    if (interruptRequested()) break;
    progress.show([&] { return "Extracting file: " + std::to_string(row); });
    const ListedEntry& entry = listed[row];
    try {
      extractEntryFile(archive, entry.offset, entry.header.storedSize,
                       static_cast<std::uint16_t>(row), target);
    } catch (const Failure& failure) {
      progress.clear();
      reportEntryFailure(archive.path(), row, failure.what());
      status = kExitEntryFailed;
    }
  }
  return status;
}

}  // namespace

int runExtract(const CliOptions& options) {
  if (!isFolder(options.outputFolder_)) {
    reportError("output folder " + options.outputFolder_ + " does not exist");
    return kExitUsage;
  }
  const bool ripperMode = options.ripperMode.value_or(ripperModeForArchive(options.archivePath));
  const ExtractionTarget target{ripperMode, folderWithSeparator(options.outputFolder_),
                                options.archivePath, modeSuffix(ripperMode, options.extension)};
  int status = kExitSuccess;
  try {
    Archive archive = openArchive(options.archivePath);
    status = options.rows ? extractRows(archive, target, *options.rows)
                          : extractAllEntries(archive, target);
  } catch (const Failure& failure) {
    reportError(failure.what());
    return kExitUsage;
  }
  if (status == kExitSuccess && interruptRequested()) {
    reportError("interrupted");
    return kExitInterrupted;
  }
  return status;
}

}  // namespace zandrop::cli
