// "Extract all" and "Extract selected", and the one step both take per entry.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/entry_list_model.h"
#include "app/main_form.h"
#include "archive/archive.h"
#include "archive/failure.h"
#include "archive/table_walk.h"
#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/save.h"

namespace zandrop {

namespace {

std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString TForm1::ModeSuffix() const {
  return def->isChecked() ? Extent->text() : QString::fromLatin1(kVoiceSuffix.data());
}

void TForm1::CheckModeSuffix() const { CheckSuffix(ModeSuffix().toStdString()); }

QString TForm1::ExtractEntry(TArchive& archive, std::int32_t entryOffset, std::int32_t storedSize,
                             std::uint16_t entryNumber) {
  const bool ripperMode = def->isChecked();
  const TEntryPayload payload = ReadEntryPayload(archive, entryOffset, storedSize, ripperMode);
  // The name is formed from the state as it stands once the bytes are read.
  const std::string suffix = FileSystemPath(ModeSuffix());
  CheckSuffix(suffix);
  const std::string path = EntryFilePath(FileSystemPath(OutputFolder),
                                         FileSystemPath(VoxFile->text()), entryNumber, suffix);
  SaveEntryFile(archive, payload, path);
  return QFile::decodeName(path.c_str());
}

void TForm1::Button2Click() {
  RunCommand([this] { ExtractAll(); });
}

void TForm1::ExtractAll() {
  if (VoxFile->text().isEmpty()) return;
  CancelRequested = false;
  SetStatus("Extracting files...");
  CancBtn->show();
  // Cancel goes away whichever way the run ends.
  struct THideCancel {
    QPushButton* button;
    ~THideCancel() { button->hide(); }
  } hideCancel{CancBtn};
  PaintNow();
  CheckModeSuffix();  // an extension that leaves the folder writes nothing at all

  TArchive archive = OpenArchive(FileSystemPath(VoxFile->text()));
  TableWalkSteps steps;
  steps.StopRequested = [] { return CancelRequested; };
  steps.PerTurn = [this] { PumpMessages(); };
  steps.OnEntry = [this, &archive](std::uint16_t slot, std::int32_t entryOffset) {
    const auto entryNumber = static_cast<std::uint16_t>(slot + 1);
    const auto showEntry = [&] { SetStatus(QStringLiteral("Extracting file: %1").arg(entryNumber)); };
    if (PaintDue()) {
      showEntry();
      PaintNow();
    }
    try {
      ExtractEntry(archive, entryOffset, ReadEntryHeader(archive, entryOffset).StoredSize, entryNumber);
    } catch (...) {
      showEntry();  // the status names the entry that failed
      throw;
    }
  };
  WalkOffsetTable(archive, steps);
  SetStatus("Done...");
}

void TForm1::Button4Click() {
  RunCommand([this] { ExtractSelected(); });
}

void TForm1::ExtractSelected() { WriteSelectedRows({}); }

void TForm1::WriteSelectedRows(const std::function<void(const QString& path)>& afterWrite) {
  if (VoxFile->text().isEmpty()) return;
  SetStatus("Extracting file(s)...");
  CancelRequested = false;
  PaintNow();
  CheckModeSuffix();

  TArchive archive = OpenArchive(FileSystemPath(VoxFile->text()));
  ForEachSelectedRow("Extracting file: ", 0, {},
                     [&](std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize) {
                       const QString path = ExtractEntry(archive, entryOffset, storedSize, row);
                       if (afterWrite) afterWrite(path);
                     });
  SetStatus("Done...");
}

}  // namespace zandrop
