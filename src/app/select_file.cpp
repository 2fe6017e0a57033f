// "Select file": choosing an archive, listing its entries, and setting the
// mode from its name.

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/entry_list_model.h"
#include "app/main_form.h"
#include "archive/archive.h"
#include "archive/table_walk.h"
#include "extract/entry_name.h"

namespace zandrop {

namespace {

// Holds the list's update bracket open for the length of a load, whichever
// way the load ends.
class TListUpdate {
 public:
  explicit TListUpdate(TEntryListModel& entries) : entries_(entries) { entries_.BeginUpdate(); }
  ~TListUpdate() { entries_.EndUpdate(); }
  TListUpdate(const TListUpdate&) = delete;
  TListUpdate& operator=(const TListUpdate&) = delete;

 private:
  TEntryListModel& entries_;
};

QString FolderOfFile(const QString& path) { return path.left(path.lastIndexOf('/') + 1); }

// A typed name without an extension that names no file gets ".vox"; a file
// that exists is taken as it is, with or without an extension.
QString WithDefaultSuffix(const QString& path) {
  const QFileInfo file(path);
  if (file.exists() || file.fileName().contains('.')) return path;
  return path + ".vox";
}

}  // namespace

void TForm1::Button1Click() {
  RunCommand([this] {
    if (OpenVOX->exec() != QDialog::Accepted || OpenVOX->selectedFiles().isEmpty()) return;
    const QString path = WithDefaultSuffix(OpenVOX->selectedFiles().constFirst());
    VoxFile->setText(path);
    LoadEntryList();
    SetEntryCount(Entries->Count());
    // The next dialog opens where this file was, with it offered again.
    OpenVOX->setDirectory(FolderOfFile(path));
    OpenVOX->selectFile(path);
    def->setChecked(RipperModeForArchive(path.toStdString()));
  });
}

void TForm1::LoadEntryList() {
  const QString path = VoxFile->text();
  if (path.isEmpty()) return;
  SetStatus("Loading list, please wait...");
  CancelRequested = false;
  CancBtn->show();
  // Whatever ends the load, Cancel goes away and the count matches the list.
  struct TLoadEnd {
    TForm1& form;
    ~TLoadEnd() {
      form.CancBtn->hide();
      form.SetEntryCount(form.Entries->Count());
      form.PaintNow();
    }
  } loadEnd{*this};
  TListUpdate update(*Entries);
  PaintNow();
  Entries->Clear();
  PaintNow();

  TArchive archive = OpenArchive(QFile::encodeName(path).toStdString());
  TableWalkSteps steps;
  steps.TurnStart = [this] {
    if (!PaintDue()) return;
    SetEntryCount(Entries->Count());
    PaintNow();
  };
  steps.StopRequested = [] { return CancelRequested; };
  steps.PerTurn = [this] { PumpMessages(); };
  steps.OnEntry = [this, &archive](std::uint16_t, std::int32_t offset) {
    const EntryHeader header = ReadEntryHeader(archive, offset);
    Entries->Append({offset, header.StoredSize, header.OriginalSize, header.EntryType});
  };
  WalkOffsetTable(archive, steps);
  SetStatus("Done...");
}

}  // namespace zandrop
