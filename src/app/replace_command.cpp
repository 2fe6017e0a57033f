// The entry list's context menu and its one command: "Replace with file…",
// which puts an edited file back into the archive in place of a row.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>

#include "app/entry_list_model.h"
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "archive/archive.h"
#include "write/replace.h"

namespace zandrop {

void MainWindow::buildEntryMenu() {
  ui_.entryMenu = new QMenu(this);
  ui_.entryMenu->setObjectName("entryMenu");
  ui_.replaceAction = ui_.entryMenu->addAction("Replace with file…");
  ui_.replaceAction->setObjectName("replaceAction");
  connect(ui_.replaceAction, &QAction::triggered, this,
          [this] { runCommand([this] { replaceSelected(); }); });

  // Right-click on a row, or the context-menu key.
  ui_.entryView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_.entryView, &QWidget::customContextMenuRequested, this, &MainWindow::showEntryMenu);
}

void MainWindow::showEntryMenu(const QPoint& position) {
  ui_.replaceAction->setEnabled(!commandRunning() &&
                                ui_.entryView->selectionModel()->selectedRows().size() == 1);
  // Not exec(): the menu must not hold a nested event loop open while the
  // command it starts runs.
  ui_.entryMenu->popup(ui_.entryView->viewport()->mapToGlobal(position));
}

void MainWindow::replaceSelected() {
  const QModelIndexList selected = ui_.entryView->selectionModel()->selectedRows();
  if (selected.size() != 1 || ui_.archivePathEdit->text().isEmpty()) return;
  const int row = selected.constFirst().row();
  const bool ripperMode = ui_.ripperModeBox->isChecked();

  QFileDialog& dialog = *ui_.replaceFileDialog;
  dialog.setNameFilters(ripperMode ? QStringList{"All files (*)"}
                                   : QStringList{"WAV files (*.wav)", "All files (*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().constFirst();

  setStatus("Replacing file...");
  paintNow();
  replaceRows(fileSystemPath(ui_.archivePathEdit->text()),
              {{static_cast<std::uint32_t>(row), fileSystemPath(file)}}, ripperMode);

  // The list shows the archive as it now is, with the same row selected.
  Archive archive = openShownArchive();
  loadEntryList(archive);
  setEntryCount(ui_.entryModel->count());
  if (row < ui_.entryModel->count()) {
    const QModelIndex index = ui_.entryModel->index(row, 0);
    ui_.entryView->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui_.entryView->setCurrentIndex(index);
  }
}

}  // namespace zandrop
