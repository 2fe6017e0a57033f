// "Extract all" and "Extract selected", both through the core's run of entries.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/error_box.h"
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "archive/archive.h"
#include "archive/table_walk.h"
#include "extract/entry_name.h"
#include "extract/entry_run.h"
#include "extract/extract_entry.h"
#include "extract/leftovers.h"

namespace zandrop {

namespace {

// Shows a widget for as long as it lives, whichever way a command ends.
class ShownWhileAlive {
 public:
  explicit ShownWhileAlive(QWidget* widget) : widget_(widget) { widget_->show(); }
  ~ShownWhileAlive() { widget_->hide(); }
  ShownWhileAlive(const ShownWhileAlive&) = delete;
  ShownWhileAlive& operator=(const ShownWhileAlive&) = delete;

 private:
  QWidget* widget_;
};

}  // namespace

ExtractionTarget MainWindow::currentTarget(const QString& folder) const {
  const bool ripperMode = ui_.ripperModeBox->isChecked();
  return {ripperMode, fileSystemPath(folder), fileSystemPath(ui_.archivePathEdit->text()),
          modeSuffix(ripperMode, fileSystemPath(ui_.extensionEdit->text()))};
}

void MainWindow::extractAll() {
  if (ui_.archivePathEdit->text().isEmpty()) return;
  cancelRequested_ = false;
  setStatus("Extracting files...");
  const ShownWhileAlive cancel(ui_.cancelButton);
  paintNow();
  checkSuffix(currentTarget(outputFolder_).suffix);  // a bad extension writes nothing at all

  Archive archive = openShownArchive();
  removeLeftovers(fileSystemPath(outputFolder_));
  std::uint16_t entryNumber = 0;  // the entry being named
  const auto showEntry = [&] { setStatus(QStringLiteral("Extracting file: %1").arg(entryNumber)); };
  EntryRunSteps runSteps;
  runSteps.target = [this] { return currentTarget(outputFolder_); };
  runSteps.stopRequested = [this] { return cancelRequested_; };
  runSteps.linking = [&](const RunEntry& entry) {
    entryNumber = entry.number;
    if (paintDue()) {
      showEntry();
      paintNow();
    }
  };
  EntryRun run(archive, std::move(runSteps));
  TableWalkSteps steps;
  steps.stopRequested = [this] { return cancelRequested_; };
  steps.perTurn = [this] { pumpMessages(); };
  steps.onEntry = [&](std::uint16_t slot, std::int32_t entryOffset) {
    run.add({static_cast<std::uint16_t>(slot + 1), entryOffset,
             readEntryHeader(archive, entryOffset).storedSize});
  };
  try {
    walkOffsetTable(archive, steps);
    run.finish();
  } catch (...) {
    showEntry();  // the status names the entry that failed
    throw;
  }
  setStatus("Done...");
}

void MainWindow::extractSelected() {
  removeLeftovers(fileSystemPath(outputFolder_));
  writeSelectedRows({});
}

void MainWindow::writeSelectedRows(const std::function<void(const QString& path)>& afterWrite) {
  if (ui_.archivePathEdit->text().isEmpty()) return;
  setStatus("Extracting file(s)...");
  cancelRequested_ = false;
  paintNow();
  checkSuffix(currentTarget(outputFolder_).suffix);

  Archive archive = openShownArchive();
  RowOutcome runFailures;
  EntryRunSteps runSteps;
  runSteps.target = [this] { return currentTarget(outputFolder_); };
  runSteps.stopRequested = [this] { return closeRequested_; };
  // Files are prepared ahead: the status names the row whose file is put in
  // place (and, in Run 1 file, opened).
  runSteps.linking = [this](const RunEntry& entry) {
    setStatus(QStringLiteral("Extracting file: %1").arg(entry.number));
  };
  if (afterWrite)
    runSteps.written = [&](const RunEntry&, const std::string& path) {
      afterWrite(QFile::decodeName(path.c_str()));
    };
  runSteps.failed = [&](const RunEntry&, const Failure& failure) {
    // The row is skipped so that the others are still written.
    if (runFailures.failed++ == 0)
      runFailures.firstFailure = QString::fromLocal8Bit(failure.what());
  };
  EntryRun run(archive, std::move(runSteps));
  RowOutcome outcome =
      forEachSelectedRow("Extracting file: ", 0, {},
                         [&](std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize) {
                           run.add({row, entryOffset, storedSize});
                         });
  run.finish();
  outcome.failed += runFailures.failed;
  if (outcome.firstFailure.isEmpty()) outcome.firstFailure = runFailures.firstFailure;
  setStatus("Done...");
  // The rows that failed were skipped so that the others were written; one
  // box at the end says that files are missing, and why the first is.
  if (outcome.failed > 0) showErrorBox(this, unwrittenRowsMessage(outcome));
}

QString MainWindow::unwrittenRowsMessage(const RowOutcome& outcome) {
  const QString count = outcome.visited == 1
                            ? QStringLiteral("The selected entry could not be written.")
                            : QStringLiteral("%1 of the %2 selected entries could not be written.")
                                  .arg(outcome.failed)
                                  .arg(outcome.visited);
  return count + ' ' + outcome.firstFailure;
}

}  // namespace zandrop
