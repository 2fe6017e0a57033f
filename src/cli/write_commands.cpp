/*
 * Runs the commands that write archives: packing from files or a manifest, replacing given rows,
 * and putting edited files back through a manifest. Each takes the parsed options, calls the core
 * with interruptRequested as its stop check, and turns a thrown Failure into a message and an exit
 * status. Putting back has two phases: a plan is made and checked in full, and only a plan without
 * refusals is written.
 */
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "cli/commands.h"
#include "extract/entry_name.h"
#include "platform/path.h"
#include "write/manifest.h"
#include "write/pack.h"
#include "write/put_back.h"
#include "write/replace.h"

namespace zandrop::cli {

namespace {

int reportFailure(const Failure& failure) {
  std::string message = failure.what();
  // The core names both formats; the way past the refusal is the CLI's own.
  if (failure.kind() == FailureKind::FormatMismatch)
    message += " (--any-format puts it back anyway)";
  reportError(message);
  return exitStatusFor(failure);
}

// The manifest, or nothing once why it cannot be used was reported.
std::optional<Manifest> readManifestOrReport(const std::string& path) {
  // Failures are caught here and not passed to reportFailure(), so the callers return kExitUsage
  // whatever kind the failure has.
  try {
    return readManifest(path);
  } catch (const Failure& failure) {
    reportError(failure.what());
    return std::nullopt;
  }
}

}  // namespace

int runPack(const CliOptions& options) {
  try {
    if (!options.manifestPath) {
      if (options.compress)
        packFilesSmallest(options.archivePath, options.files, interruptRequested);
      else
        packFiles(options.archivePath, options.files, interruptRequested);
      return kExitSuccess;
    }
    const std::optional<Manifest> manifest = readManifestOrReport(*options.manifestPath);
    if (!manifest) return kExitUsage;  // no manifest to work from
    packManifest(options.archivePath, *manifest, platform::folderOfPath(*options.manifestPath),
                 interruptRequested, options.anyFormat);
  } catch (const Failure& failure) {
    return reportFailure(failure);
  }
  return kExitSuccess;
}

namespace {

// Why a file that goes back only when confirmed is refused without the
// option that confirms it; nothing when the options confirm it.
std::optional<std::string> unconfirmed(const PutBackItem& item, const CliOptions& options) {
  // Only the first missing confirmation is returned. A file that needs both options is refused for
  // --force first, and for --any-format only once --force is given. Rows "3" and "7" read "ID 3,
  // ID 7".
  if (!item.sameAsRows.empty() && !options.force) {
    std::string rows;
    for (const std::string& row : item.sameAsRows) rows += (rows.empty() ? "ID " : ", ID ") + row;
    return item.file + " holds the same bytes as " + rows +
           " now: it may be a file saved under another entry's name (--force puts it back "
           "anyway)";
  }
  if (item.formatMismatch && !options.anyFormat)
    return formatMismatchText(*item.formatMismatch) + " (--any-format puts it back anyway)";
  return std::nullopt;
}

// replace --manifest: every edited file of the manifest's folder in one
// rewrite, or nothing at all when anything is refused.
int runPutBack(const CliOptions& options) {
  const std::optional<Manifest> manifest = readManifestOrReport(*options.manifestPath);
  if (!manifest) return kExitUsage;  // no manifest to work from
  try {
    const PutBackPlan plan = planPutBack(
        options.archivePath, *manifest,
        platform::folderWithSeparator(platform::folderOfPath(*options.manifestPath)),
        interruptRequested);
    std::vector<std::string> refusals;
    if (plan.layoutRefusal) refusals.push_back(*plan.layoutRefusal);
    // Holds positions in plan.items, not row IDs; putBackFiles() gets it together with the same
    // plan.
    std::set<std::size_t> confirmed;
    std::vector<std::string> lines;
    const char* done = options.dryRun ? " would be put back (" : " put back (";
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
      const PutBackItem& item = plan.items[i];
      const std::string row = "ID " + item.rowId + ": ";
      if (item.verdict == PutBackVerdict::Conflict || item.verdict == PutBackVerdict::Refused)
        refusals.push_back(row + item.reason);
      // Whatever is left that is not to be put back gets neither a line nor a refusal.
      if (item.verdict != PutBackVerdict::PutBack) continue;
      if (const auto why = unconfirmed(item, options)) {
        refusals.push_back(row + *why);
        continue;
      }
      confirmed.insert(i);
      lines.push_back(row + item.file + done + sizeChangeText(item.oldSize, item.newSize) + ")");
    }
    // The loop above gathers refusals without stopping at the first, so one run reports them all.
    // This return comes before putBackFiles(), which keeps the rewrite all or nothing, and a dry
    // run with refusals fails in the same way.
    if (!refusals.empty()) {
      for (const std::string& refusal : refusals) reportError(refusal);
      reportError(std::to_string(refusals.size()) +
                  (refusals.size() == 1 ? " refusal" : " refusals") + ": nothing was put back");
      return kExitEntryFailed;
    }
    if (!options.dryRun) {
      ReplaceOptions rewrite;
      rewrite.anyFormat = options.anyFormat;
      rewrite.stopRequested = interruptRequested;
      putBackFiles(plan, confirmed, rewrite);
    }
    // The lines are printed only after putBackFiles() has returned, so a rewrite that throws
    // leaves no "put back" on stdout.
    std::string summary = putBackSummary(lines.size(), plan.fileCount);
    // Relies on the summary ending in "put back", which is 8 characters: in a summary of 21,
    // "would be " goes in at position 13. If the ending of putBackSummary() changes, this must
    // change with it.
    if (options.dryRun) summary.insert(summary.size() - std::string_view("put back").size(), "would be ");
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::printf("%s\n", summary.c_str());
  } catch (const Failure& failure) {
    return reportFailure(failure);
  }
  return kExitSuccess;
}

}  // namespace

int runReplace(const CliOptions& options) {
  // With a manifest the rows come from the plan, and options.replacements is not read.
  if (options.manifestPath) return runPutBack(options);
  // A mode given in the options wins; otherwise the archive's name decides, and a .vox name gives
  // false.
  const bool ripperMode = options.ripperMode.value_or(ripperModeForArchive(options.archivePath));
  ReplaceOptions replaceOptions;
  replaceOptions.ripperMode = ripperMode;
  replaceOptions.compress = options.compress;
  replaceOptions.anyFormat = options.anyFormat;
  replaceOptions.stopRequested = interruptRequested;
  try {
    replaceRows(options.archivePath, options.replacements, replaceOptions);
  } catch (const Failure& failure) {
    return reportFailure(failure);
  }
  return kExitSuccess;
}

}  // namespace zandrop::cli
