// "Extract all" and "Extract selected", and the one step both take per entry.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/entry_list_model.h"
#include "app/main_window.h"
#include "archive/archive.h"
#include "archive/failure.h"
#include "archive/table_walk.h"
#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/save.h"

namespace zandrop {

namespace {

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString MainWindow::modeSuffix() const {
  return ripperModeBox->isChecked() ? extensionEdit->text() : QString::fromLatin1(kVoiceSuffix.data());
}

void MainWindow::checkModeSuffix() const { checkSuffix(modeSuffix().toStdString()); }

QString MainWindow::extractEntry(Archive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                             std::uint16_t entryNumber) {
  const bool ripperMode = ripperModeBox->isChecked();
  const EntryPayload payload = readEntryPayload(archive, entryOffset, storedSize, ripperMode);
  // The name is formed from the state as it stands once the bytes are read.
  const std::string suffix = fileSystemPath(modeSuffix());
  checkSuffix(suffix);
  const std::string path = entryFilePath(fileSystemPath(outputFolder_),
                                         fileSystemPath(archivePathEdit->text()), entryNumber, suffix);
  saveEntryFile(archive, payload, path);
  return QFile::decodeName(path.c_str());
}

void MainWindow::extractAllClicked() {
  runCommand([this] { extractAll(); });
}

void MainWindow::extractAll() {
  if (archivePathEdit->text().isEmpty()) return;
  cancelRequested_ = false;
  setStatus("Extracting files...");
  cancelButton->show();
  // Cancel goes away whichever way the run ends.
  struct HideCancel {
    QPushButton* button;
    ~HideCancel() { button->hide(); }
  } hideCancel{cancelButton};
  paintNow();
  checkModeSuffix();  // an extension that leaves the folder writes nothing at all

  Archive archive = openArchive(fileSystemPath(archivePathEdit->text()));
  TableWalkSteps steps;
  steps.stopRequested = [] { return cancelRequested_; };
  steps.perTurn = [this] { pumpMessages(); };
  steps.onEntry = [this, &archive](std::uint16_t slot, std::int32_t entryOffset) {
    const auto entryNumber = static_cast<std::uint16_t>(slot + 1);
    const auto showEntry = [&] { setStatus(QStringLiteral("Extracting file: %1").arg(entryNumber)); };
    if (paintDue()) {
      showEntry();
      paintNow();
    }
    try {
      extractEntry(archive, entryOffset, readEntryHeader(archive, entryOffset).storedSize, entryNumber);
    } catch (...) {
      showEntry();  // the status names the entry that failed
      throw;
    }
  };
  walkOffsetTable(archive, steps);
  setStatus("Done...");
}

void MainWindow::extractSelectedClicked() {
  runCommand([this] { extractSelected(); });
}

void MainWindow::extractSelected() { writeSelectedRows({}); }

void MainWindow::writeSelectedRows(const std::function<void(const QString& path)>& afterWrite) {
  if (archivePathEdit->text().isEmpty()) return;
  setStatus("Extracting file(s)...");
  cancelRequested_ = false;
  paintNow();
  checkModeSuffix();

  Archive archive = openArchive(fileSystemPath(archivePathEdit->text()));
  forEachSelectedRow("Extracting file: ", 0, {},
                     [&](std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize) {
                       const QString path = extractEntry(archive, entryOffset, storedSize, row);
                       if (afterWrite) afterWrite(path);
                     });
  setStatus("Done...");
}

}  // namespace zandrop
