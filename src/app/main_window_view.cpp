// What the session asks of the Qt window: showing its state, asking the
// user, staying responsive, and the desktop's services.

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "app/entry_list_model.h"
#include "app/error_box.h"
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "app/remembered_folders.h"
#include "preview/shell_open.h"
#include "preview/sound_player.h"

namespace zandrop {

namespace {

constexpr int kShowCommand = 5;  // show the opened file's window normally

// The file a dialog was accepted with; nothing when it was cancelled.
std::optional<std::string> acceptedFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return fileSystemPath(dialog.selectedFiles().constFirst());
}

}  // namespace

void MainWindow::showArchivePath(const std::string& path) {
  ui_.archivePathEdit->setText(shownText(path));
}

void MainWindow::showOutputFolder(const std::string& folder) {
  ui_.outputFolderEdit->setText(shownText(folder));
}

void MainWindow::showRipperMode(bool ripperMode) { ui_.ripperModeBox->setChecked(ripperMode); }

void MainWindow::showUnpack(bool unpack) { ui_.unpackBox->setChecked(unpack); }

void MainWindow::showStatus(const std::string& text) { ui_.statusLabel->setText(shownText(text)); }

void MainWindow::showEntryCount(std::size_t count) {
  ui_.entryCountLabel->setText(QString::number(count));
}

void MainWindow::showCancel(bool shown) { ui_.cancelButton->setVisible(shown); }

void MainWindow::showControlStates(const ControlStates& states) {
  // The focus is noted before the buttons go off, and given back once they
  // are on again.
  if (states.busy && !shownBusy_) focusBeforeCommand_ = focusWidget();
  ui_.selectFileButton->setEnabled(states.selectFile);
  ui_.outputFolderButton->setEnabled(states.chooseOutputFolder);
  ui_.extractAllButton->setEnabled(states.extractAll);
  ui_.extractSelectedButton->setEnabled(states.extractSelected);
  ui_.playButton->setEnabled(states.play);
  ui_.runFileButton->setEnabled(states.runFile);
  ui_.replaceAction->setEnabled(states.replace);
  const bool commandEnded = shownBusy_ && !states.busy;
  shownBusy_ = states.busy;
  if (commandEnded) restoreFocus();
}

void MainWindow::resetRows() { ui_.entryModel->clear(); }

void MainWindow::appendRows(std::span<const ListedEntry> rows) { ui_.entryModel->append(rows); }

void MainWindow::showArchiveChooserAt(const std::string& folder, const std::string& file) {
  ui_.openArchiveDialog->setDirectory(shownText(folder));
  if (!file.empty()) ui_.openArchiveDialog->selectFile(shownText(file));
}

bool MainWindow::rowSelected(std::size_t row) const {
  return ui_.entryView->selectionModel()->isRowSelected(static_cast<int>(row), {});
}

std::size_t MainWindow::selectedRowCount() const {
  return static_cast<std::size_t>(ui_.entryView->selectionModel()->selectedRows().size());
}

void MainWindow::selectOnlyRow(std::size_t row) {
  const QModelIndex index = ui_.entryModel->index(static_cast<int>(row), 0);
  ui_.entryView->selectionModel()->select(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ui_.entryView->setCurrentIndex(index);
}

std::optional<std::string> MainWindow::chooseArchive() {
  return acceptedFile(*ui_.openArchiveDialog);
}

std::optional<std::string> MainWindow::chooseOutputFolder(const std::string& current) {
  ui_.outputFolderDialog->setDirectory(shownText(current));
  return acceptedFile(*ui_.outputFolderDialog);
}

std::optional<std::string> MainWindow::chooseReplacement(bool ripperMode,
                                                         const std::string& startFolder) {
  ui_.replaceFileDialog->setDirectory(shownText(startFolder));
  ui_.replaceFileDialog->setNameFilters(ripperMode
                                            ? QStringList{"All files (*)"}
                                            : QStringList{"WAV files (*.wav)", "All files (*)"});
  return acceptedFile(*ui_.replaceFileDialog);
}

void MainWindow::showError(const std::string& text) { showErrorBox(this, shownText(text)); }

void MainWindow::paint() {
  // Paints what is out of date, and handles no input.
  QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void MainWindow::handleInput() { QCoreApplication::processEvents(); }

void MainWindow::waitForInput(int maxMs) {
  // Sleeps in the event loop: input is handled at once, and the program
  // uses next to no processor time while it waits.
  QEventLoop loop;
  waitLoop_ = &loop;
  QTimer::singleShot(maxMs, &loop, &QEventLoop::quit);
  loop.exec();
  waitLoop_ = nullptr;
}

void MainWindow::endWait() {
  if (waitLoop_ != nullptr) waitLoop_->quit();
}

void MainWindow::closeWindow() {
  // After the command's own event handling has unwound.
  QTimer::singleShot(0, this, &QWidget::close);
}

bool MainWindow::openWithAssociatedProgram(const std::string& path) {
  return zandrop::openWithAssociatedProgram(shownText(path), QString(), QString(), kShowCommand);
}

SoundStart MainWindow::startSound(const std::string& path) { return zandrop::startSound(path); }

bool MainWindow::soundPlaying() { return zandrop::soundPlaying(); }

void MainWindow::stopSound() { zandrop::stopSound(); }

std::string MainWindow::rememberedFolder(RememberedFolder which) {
  return fileSystemPath(zandrop::rememberedFolder(which));
}

void MainWindow::rememberFolder(RememberedFolder which, const std::string& folder) {
  zandrop::rememberFolder(which, shownText(folder));
}

bool MainWindow::rememberedUnpack() { return zandrop::rememberedUnpack(); }

void MainWindow::rememberUnpack(bool unpack) { zandrop::rememberUnpack(unpack); }

std::string MainWindow::programFolder() {
  return fileSystemPath(QCoreApplication::applicationDirPath());
}

std::string MainWindow::homeFolder() { return fileSystemPath(QDir::homePath()); }

}  // namespace zandrop
