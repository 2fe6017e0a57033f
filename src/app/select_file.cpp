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
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "app/remembered_folders.h"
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

// A typed name without an extension that names no file is looked for with
// ".vox", then with ".VOX"; when neither exists it gets ".vox". A file that
// exists is taken as it is, with or without an extension.
QString withDefaultSuffix(const QString& path) {
  const QFileInfo file(path);
  if (file.exists() || file.fileName().contains('.')) return path;
  const QString capitals = path + ".VOX";
  if (!QFileInfo::exists(path + ".vox") && QFileInfo::exists(capitals)) return capitals;
  return path + ".vox";
}

}  // namespace

void MainWindow::selectArchive() {
  QFileDialog& dialog = *ui_.openArchiveDialog;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  loadArchive(withDefaultSuffix(dialog.selectedFiles().constFirst()));
}

void MainWindow::loadArchive(const QString& path) {
  // Opened before anything in the window changes: an archive that cannot be
  // opened leaves the path, the rows, the selection, the lines and the mode
  // as they were.
  Archive archive = openArchive(fileSystemPath(path));
  ui_.archivePathEdit->setText(path);
  loadEntryList(archive);
  setEntryCount(ui_.entryModel->count());
  // The next dialog opens where this file was, with it offered again.
  ui_.openArchiveDialog->setDirectory(folderOfFile(path));
  rememberFolder(RememberedFolder::Archive, folderOfFile(path));
  ui_.openArchiveDialog->selectFile(path);
  ui_.ripperModeBox->setChecked(ripperModeForArchive(path.toStdString()));
}

Archive MainWindow::openShownArchive() const {
  return openArchive(fileSystemPath(ui_.archivePathEdit->text()));
}

void MainWindow::loadEntryList(Archive& archive) {
  setStatus("Loading list, please wait...");
  cancelRequested_ = false;
  ui_.cancelButton->show();
  // Whatever ends the load, Cancel goes away and the count matches the list.
  struct LoadEnd {
    MainWindow& window;
    ~LoadEnd() {
      window.ui_.cancelButton->hide();
      window.setEntryCount(window.ui_.entryModel->count());
      window.paintNow();
    }
  } loadEnd{*this};
  EntryListModel& entries = *ui_.entryModel;
  ListUpdate update(entries);
  paintNow();
  entries.clear();
  paintNow();

  TableWalkSteps steps;
  steps.turnStart = [this, &entries] {
    if (!paintDue()) return;
    setEntryCount(entries.count());
    paintNow();
  };
  // Closing the window stops a load as Cancel does.
  steps.stopRequested = [this] { return cancelRequested_ || closeRequested_; };
  steps.perTurn = [this] { pumpMessages(); };
  steps.onEntry = [&entries, &archive](std::uint16_t, std::int32_t offset) {
    const EntryHeader header = readEntryHeader(archive, offset);
    entries.append({offset, header.storedSize, header.originalSize, header.entryType});
  };
  walkOffsetTable(archive, steps);
  setStatus("Done...");
}

}  // namespace zandrop
