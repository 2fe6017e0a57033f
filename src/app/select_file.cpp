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
#include "app/main_window.h"
#include "archive/archive.h"
#include "archive/table_walk.h"
#include "extract/entry_name.h"

namespace zandrop {

namespace {

// Holds the list's update bracket open for the length of a load, whichever
// way the load ends.
class ListUpdate {
 public:
  explicit ListUpdate(EntryListModel& entries) : entries_(entries) { entries_.beginUpdate(); }
  ~ListUpdate() { entries_.endUpdate(); }
  ListUpdate(const ListUpdate&) = delete;
  ListUpdate& operator=(const ListUpdate&) = delete;

 private:
  EntryListModel& entries_;
};

QString folderOfFile(const QString& path) { return path.left(path.lastIndexOf('/') + 1); }

// A typed name without an extension that names no file gets ".vox"; a file
// that exists is taken as it is, with or without an extension.
QString withDefaultSuffix(const QString& path) {
  const QFileInfo file(path);
  if (file.exists() || file.fileName().contains('.')) return path;
  return path + ".vox";
}

}  // namespace

void MainWindow::selectArchive() {
  runCommand([this] {
    if (openArchiveDialog->exec() != QDialog::Accepted || openArchiveDialog->selectedFiles().isEmpty()) return;
    const QString path = withDefaultSuffix(openArchiveDialog->selectedFiles().constFirst());
    archivePathEdit->setText(path);
    loadEntryList();
    setEntryCount(entryModel->count());
    // The next dialog opens where this file was, with it offered again.
    openArchiveDialog->setDirectory(folderOfFile(path));
    openArchiveDialog->selectFile(path);
    ripperModeBox->setChecked(ripperModeForArchive(path.toStdString()));
  });
}

void MainWindow::loadEntryList() {
  const QString path = archivePathEdit->text();
  if (path.isEmpty()) return;
  setStatus("Loading list, please wait...");
  cancelRequested_ = false;
  cancelButton->show();
  // Whatever ends the load, Cancel goes away and the count matches the list.
  struct LoadEnd {
    MainWindow& form;
    ~LoadEnd() {
      form.cancelButton->hide();
      form.setEntryCount(form.entryModel->count());
      form.paintNow();
    }
  } loadEnd{*this};
  ListUpdate update(*entryModel);
  paintNow();
  entryModel->clear();
  paintNow();

  Archive archive = openArchive(QFile::encodeName(path).toStdString());
  TableWalkSteps steps;
  steps.turnStart = [this] {
    if (!paintDue()) return;
    setEntryCount(entryModel->count());
    paintNow();
  };
  steps.stopRequested = [] { return cancelRequested_; };
  steps.perTurn = [this] { pumpMessages(); };
  steps.onEntry = [this, &archive](std::uint16_t, std::int32_t offset) {
    const EntryHeader header = readEntryHeader(archive, offset);
    entryModel->append({offset, header.storedSize, header.originalSize, header.entryType});
  };
  walkOffsetTable(archive, steps);
  setStatus("Done...");
}

}  // namespace zandrop
