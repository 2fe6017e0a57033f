// "Extract all" and "Extract selected", both through the core's run of entries.

#include <utility>

#include "archive/archive.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/entry_run.h"
#include "extract/extract_all.h"
#include "extract/leftovers.h"
#include "session/window_session.h"
#include "session/window_texts.h"

namespace zandrop {

namespace {

// Shows Cancel for as long as it lives, whichever way a command ends.
class CancelShown {
 public:
  explicit CancelShown(WindowView& view) : view_(view) { view_.showCancel(true); }
  ~CancelShown() { view_.showCancel(false); }
  CancelShown(const CancelShown&) = delete;
  CancelShown& operator=(const CancelShown&) = delete;

 private:
  WindowView& view_;
};

std::string extractingFile(const EntryNumber& number) {
  return "Extracting file: " + number.text();
}

}  // namespace

void WindowSession::extractAll() {
  if (archivePath_.empty()) return;
  cancelRequested_ = false;
  view_.showStatus("Extracting files...");
  const CancelShown cancel(view_);
  paintNow();
  checkSuffix(currentTarget(outputFolder_).suffix);  // a bad extension writes nothing at all

  Archive archive = openShownArchive();
  removeLeftovers(outputFolder_);
  EntryNumber entryNumber;  // the entry being named
  EntryRunSteps steps;
  steps.target = [this] { return currentTarget(outputFolder_); };
  steps.stopRequested = [this] { return cancelRequested_; };
  steps.linking = [&](const RunEntry& entry) {
    entryNumber = entry.number;
    if (paintDue()) {
      view_.showStatus(extractingFile(entryNumber));
      paintNow();
    }
  };
  try {
    zandrop::extractAll(archive, std::move(steps), [this] { keepResponsive(); });
  } catch (...) {
    view_.showStatus(extractingFile(entryNumber));  // the status names the entry that failed
    throw;
  }
  view_.showStatus("Done...");
}

void WindowSession::extractSelected() {
  removeLeftovers(outputFolder_);
  writeSelectedRows({});
}

void WindowSession::writeSelectedRows(
    const std::function<void(const std::string& path)>& afterWrite) {
  if (archivePath_.empty()) return;
  view_.showStatus("Extracting file(s)...");
  cancelRequested_ = false;
  paintNow();
  checkSuffix(currentTarget(outputFolder_).suffix);

  Archive archive = openShownArchive();
  if (!listStillMatches(archive)) return;
  RowOutcome runFailures;
  EntryRunSteps steps;
  steps.target = [this] { return currentTarget(outputFolder_); };
  steps.stopRequested = [this] { return closeRequested_; };
  // Files are prepared ahead: the status names the row whose file is put in
  // place (and, in Run 1 file, opened).
  steps.linking = [this](const RunEntry& entry) { view_.showStatus(extractingFile(entry.number)); };
  if (afterWrite)
    steps.written = [&](const RunEntry&, const std::string& path) { afterWrite(path); };
  steps.failed = [&](const RunEntry&, const Failure& failure) {
    // The row is skipped so that the others are still written.
    if (runFailures.failed++ == 0) runFailures.firstFailure = failure.what();
  };
  EntryRun run(archive, std::move(steps));
  RowOutcome outcome = forEachSelectedRow("Extracting file: ", 0, {},
                                          [&](std::uint32_t row, const ListedEntry& entry) {
                                            run.add({row, entry.offset, entry.header});
                                          });
  run.finish();
  outcome.failed += runFailures.failed;
  if (outcome.firstFailure.empty()) outcome.firstFailure = runFailures.firstFailure;
  view_.showStatus("Done...");
  // The rows that failed were skipped so that the others were written; one
  // box at the end says that files are missing, and why the first is.
  if (outcome.failed > 0)
    showError(unwrittenRowsMessage(outcome.visited, outcome.failed, outcome.firstFailure));
}

}  // namespace zandrop
