// "Extract all" and "Extract selected", both through the core's run of entries.

#include <utility>

#include "archive/archive.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/entry_run.h"
#include "extract/extract_all.h"
#include "extract/leftovers.h"
#include "session/shown_while_running.h"
#include "session/window_session.h"
#include "session/window_texts.h"
#include "write/extraction_manifest.h"

namespace zandrop {

namespace {

std::string extractingFile(const EntryNumber& number) {
  return "Extracting file: " + number.text();
}

}  // namespace

void WindowSession::extractAll() {
  if (archivePath_.empty()) return;
  takeOptions();
  cancelRequested_ = false;
  view_.showStatus("Extracting files...");
  const CancelShown cancel(*this);
  paintNow();
  checkSuffix(currentTarget(outputFolder_).suffix);  // a bad extension writes nothing at all

  // The manifest lets Put back folder… tell the files edited since; a name
  // that no manifest can hold leaves only that out.
  std::optional<ExtractionManifest> manifest;
  std::optional<std::string> noManifest;
  try {
    manifest.emplace(archivePath_, currentTarget(outputFolder_));
  } catch (const Failure& failure) {
    noManifest = failure.what();
  }

  Archive archive = openShownArchive();
  if (!listStillMatches(archive)) return;
  removeLeftovers(outputFolder_);
  // The list holds one row per file Extract all writes.
  ProgressShown progress(*this, rows_.size());
  bool cancelled = false;
  EntryRunSteps steps;
  steps.target = [this] { return currentTarget(outputFolder_); };
  steps.stopRequested = [&] { return cancelled = cancelRequested_; };
  steps.linking = [&](const RunEntry& entry) {
    if (paintDue()) {
      view_.showStatus(extractingFile(entry.number));
      paintNow();
    }
  };
  steps.written = [&](const RunEntry& entry, const std::string& path) {
    progress.written();
    if (manifest) manifest->written(archive, entry, path);
  };
  try {
    zandrop::extractAll(archive, std::move(steps), [this] { keepResponsive(); });
  } catch (...) {
    view_.showStatus(runEndStatus(RunEnd::Failed, progress.done(), progress.total()));
    throw;
  }
  view_.showStatus(runEndStatus(cancelled ? RunEnd::Cancelled : RunEnd::Finished, progress.done(),
                                progress.total()));
  // A manifest describes a complete set of files, or is not written.
  if (cancelled) return;
  if (noManifest) return showError(noManifestWrittenMessage(*noManifest));
  std::string warning;
  manifest->saveWholeArchive(archive, &warning);
  if (!warning.empty()) showError(archivePath_ + ": " + warning);
}

void WindowSession::extractSelected() {
  removeLeftovers(outputFolder_);
  writeSelectedRows({});
}

RunEnd WindowSession::writeSelectedRows(
    const std::function<void(const std::string& path)>& afterWrite) {
  if (archivePath_.empty()) return RunEnd::Finished;
  takeOptions();
  view_.showStatus("Extracting file(s)...");
  cancelRequested_ = false;
  stopAllRequested_ = false;
  paintNow();
  checkSuffix(currentTarget(outputFolder_).suffix);

  Archive archive = openShownArchive();
  if (!listStillMatches(archive)) return RunEnd::Finished;
  ProgressShown progress(*this, view_.selectedRowCount());
  RowOutcome runFailures;
  // Closing the window ends the run; Stop all ends Run 1 file's.
  bool stopped = false;
  EntryRunSteps steps;
  steps.target = [this] { return currentTarget(outputFolder_); };
  steps.stopRequested = [&] {
    return stopped = closeRequested_ || (afterWrite && stopAllRequested_);
  };
  // Files are prepared ahead: the status names the row whose file is put in
  // place (and, in Run 1 file, opened).
  steps.linking = [this](const RunEntry& entry) { view_.showStatus(extractingFile(entry.number)); };
  steps.written = [&](const RunEntry&, const std::string& path) {
    progress.written();
    if (paintDue()) paintNow();
    if (afterWrite) afterWrite(path);
  };
  steps.failed = [&](const RunEntry&, const Failure& failure) {
    // The row is skipped so that the others are still written.
    if (runFailures.failed++ == 0) runFailures.firstFailure = failure.what();
  };
  EntryRun run(archive, std::move(steps));
  RowOutcome outcome = forEachSelectedRow(
      "Extracting file: ", 0, [&] { return stopped; },
      [&](std::uint32_t row, const ListedEntry& entry) {
        run.add({row, entry.offset, entry.header});
      });
  run.finish();
  outcome.failed += runFailures.failed;
  if (outcome.firstFailure.empty()) outcome.firstFailure = runFailures.firstFailure;
  const RunEnd end = outcome.failed > 0 ? RunEnd::Failed
                     : stopped          ? RunEnd::Cancelled
                                        : RunEnd::Finished;
  view_.showStatus(runEndStatus(end, progress.done(), progress.total()));
  // The rows that failed were skipped so that the others were written; one
  // box at the end says that files are missing, and why the first is.
  if (outcome.failed > 0)
    showError(unwrittenRowsMessage(outcome.visited, outcome.failed, outcome.firstFailure));
  return end;
}

}  // namespace zandrop
