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

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void ReportEntryFailure(const std::string& archivePath, unsigned entryNumber, const char* message) {
  ReportError(archivePath + ": entry " + std::to_string(entryNumber) + ": " + message);
}

// Every entry in table order, numbered slot + 1; the first failure ends the run.
int ExtractAllEntries(TArchive& archive, const ExtractionTarget& target) {
  TProgressLine progress;
  std::size_t written = 0;
  std::uint16_t entryNumber = 0;
  TableWalkSteps steps;
  steps.StopRequested = InterruptRequested;
  steps.OnEntry = [&](std::uint16_t slot, std::int32_t offset) {
    entryNumber = static_cast<std::uint16_t>(slot + 1);
    progress.Show([&] { return "Extracting file: " + std::to_string(entryNumber); });
    const std::int32_t storedSize = ReadEntryHeader(archive, offset).StoredSize;
    ExtractEntryFile(archive, offset, storedSize, entryNumber, target);
    ++written;
  };
  try {
    WalkOffsetTable(archive, steps);
  } catch (const TFailure& failure) {
    progress.Clear();
    ReportEntryFailure(archive.Path(), entryNumber, failure.what());
    return kExitEntryFailed;
  }
  return kExitSuccess;
}

// The listed rows named in rows, numbered by row index; a failing row is
// reported and the others are still written.
int ExtractRows(TArchive& archive, const ExtractionTarget& target,
                const std::vector<std::uint32_t>& rows) {
  const std::vector<ListedEntry> listed = ListEntries(archive, InterruptRequested);
  if (InterruptRequested()) return kExitSuccess;
  if (!rows.empty() && rows.back() >= listed.size()) {
    ReportError("row " + std::to_string(rows.back()) + " does not exist: " + archive.Path() +
                " has " + std::to_string(listed.size()) + " rows, numbered from 0");
    return kExitUsage;
  }
  TProgressLine progress;
  int status = kExitSuccess;
  for (const std::uint32_t row : rows) {
    if (InterruptRequested()) break;
    progress.Show([&] { return "Extracting file: " + std::to_string(row); });
    const ListedEntry& entry = listed[row];
    try {
      ExtractEntryFile(archive, entry.Offset, entry.Header.StoredSize,
                       static_cast<std::uint16_t>(row), target);
    } catch (const TFailure& failure) {
      progress.Clear();
      ReportEntryFailure(archive.Path(), row, failure.what());
      status = kExitEntryFailed;
    }
  }
  return status;
}

}  // namespace

int RunExtract(const CliOptions& options) {
  if (!IsFolder(options.OutputFolder)) {
    ReportError("output folder " + options.OutputFolder + " does not exist");
    return kExitUsage;
  }
  const bool ripperMode = options.RipperMode.value_or(RipperModeForArchive(options.ArchivePath));
  const ExtractionTarget target{ripperMode, FolderWithSeparator(options.OutputFolder),
                                options.ArchivePath, ModeSuffix(ripperMode, options.Extension)};
  int status = kExitSuccess;
  try {
    TArchive archive = OpenArchive(options.ArchivePath);
    status = options.Rows ? ExtractRows(archive, target, *options.Rows)
                          : ExtractAllEntries(archive, target);
  } catch (const TFailure& failure) {
    ReportError(failure.what());
    return kExitUsage;
  }
  if (status == kExitSuccess && InterruptRequested()) {
    ReportError("interrupted");
    return kExitInterrupted;
  }
  return status;
}

}  // namespace zandrop::cli
