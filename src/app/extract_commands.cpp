// "Extract all" and "Extract selected", and the one step both take per entry.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/error_box.h"
#include "app/main_window.h"
#include "archive/archive.h"
#include "archive/table_walk.h"
#include "extract/entry_name.h"
#include "extract/extract_entry.h"
#include "extract/leftovers.h"

namespace zandrop {

namespace {

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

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

QString MainWindow::writeEntry(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                               std::uint16_t entryNumber) {
  const std::string path =
      extractEntryFile(archive, entryOffset, storedSize, entryNumber, currentTarget(outputFolder_));
  return QFile::decodeName(path.c_str());
}

void MainWindow::extractAll() {
  if (ui_.archivePathEdit->text().isEmpty()) return;
  cancelRequested_ = false;
  setStatus("Extracting files...");
  const ShownWhileAlive cancel(ui_.cancelButton);
  paintNow();
  checkSuffix(currentTarget(outputFolder_).suffix);  // a bad extension writes nothing at all

  Archive archive = openArchive(fileSystemPath(ui_.archivePathEdit->text()));
  removeLeftovers(fileSystemPath(outputFolder_));
  TableWalkSteps steps;
  steps.stopRequested = [this] { return cancelRequested_; };
  steps.perTurn = [this] { pumpMessages(); };
  steps.onEntry = [this, &archive](std::uint16_t slot, std::int32_t entryOffset) {
    const auto entryNumber = static_cast<std::uint16_t>(slot + 1);
    const auto showEntry = [&] {
      setStatus(QStringLiteral("Extracting file: %1").arg(entryNumber));
    };
    if (paintDue()) {
      showEntry();
      paintNow();
    }
    try {
      writeEntry(archive, entryOffset, readEntryHeader(archive, entryOffset).storedSize,
                 entryNumber);
    } catch (...) {
      showEntry();  // the status names the entry that failed
      throw;
    }
  };
  walkOffsetTable(archive, steps);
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

  Archive archive = openArchive(fileSystemPath(ui_.archivePathEdit->text()));
  const RowOutcome outcome =
      forEachSelectedRow("Extracting file: ", 0, {},
                         [&](std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize) {
                           const QString path = writeEntry(archive, entryOffset, storedSize, row);
                           if (afterWrite) afterWrite(path);
                         });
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
