// What the session asks of the Qt window: drawing its state, staying
// responsive, and the desktop's services.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <limits>

#include "app/entry_list_model.h"
#include "app/error_box.h"
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "app/put_back_box.h"
#include "app/remembered_folders.h"
#include "preview/shell_open.h"
#include "preview/sound_player.h"

namespace zandrop {

namespace {

// Carries the session's requests out on the widgets, the entry model and the desktop. Text comes
// in as std::string and becomes a QString through shownText; folders handed back pass through
// fileSystemPath. control() gives a plain QWidget, which the helpers below cast to the class they
// need. Rows arrive in batches after resetRows, with longestCells_ carried from one batch to the
// next for the column widths. waitForInput shares waitLoop_ with endWait, which a handler can call
// to cut the wait short.
constexpr int kShowCommand = 5;  // show the opened file's window normally

// The cast is unchecked, so the widget must really be a QLabel; with any other class the behaviour
// is undefined. The next two helpers ask the same for their own classes.
void setLineText(QWidget* line, const std::string& text) {
  static_cast<QLabel*>(line)->setText(shownText(text));
}

void setBoxText(QWidget* box, const std::string& text) {
  static_cast<QLineEdit*>(box)->setText(shownText(text));
}

// A state that differs from the present one emits toggled, as a click does; setting the same state
// again emits nothing.
void setChecked(QWidget* box, bool checked) {
  static_cast<QAbstractButton*>(box)->setChecked(checked);
}

}  // namespace

void MainWindow::showCaption(const std::string& caption) { setWindowTitle(shownText(caption)); }

void MainWindow::showArchivePath(const std::string& path) {
  setBoxText(control(Control::ArchivePathEdit), path);
}

void MainWindow::showOutputFolder(const std::string& folder) {
  setBoxText(control(Control::OutputFolderEdit), folder);
}

void MainWindow::showRipperMode(bool ripperMode) {
  setChecked(control(Control::RipperModeBox), ripperMode);
}

void MainWindow::showUnpack(bool unpack) { setChecked(control(Control::UnpackBox), unpack); }

void MainWindow::showStatus(const std::string& text) {
  setLineText(control(Control::StatusLabel), text);
}

void MainWindow::showEntryCount(std::size_t count) {
  setLineText(control(Control::EntryCountLabel), std::to_string(count));
}

void MainWindow::showProgress(const RunProgress& progress, const std::string& text) {
  // The bar counts in int; a run of more files is shown to scale.
  constexpr std::size_t kIntMax = std::numeric_limits<int>::max();
  // The scale is 1 for any total below the int maximum. For 3,000,000,000 files it is
  // 3,000,000,000 / 2,147,483,647 + 1 = 2, so the bar runs to 1,500,000,000 and done is halved
  // with it.
  const std::size_t scale = progress.total / kIntMax + 1;
  // A total of zero gives the range 0 to 0, which Qt draws as a busy bar without a position.
  progressBar_->setRange(0, static_cast<int>(progress.total / scale));
  progressBar_->setValue(static_cast<int>(progress.done / scale));
  progressBar_->setFormat(shownText(text));
}

void MainWindow::showControlStates(const ControlStates& states) {
  for (const ControlPlace& place : windowLayout()) {
    QWidget* widget = control(place.control);
    widget->setEnabled(states.enabled(place.control));
    widget->setVisible(states.shown(place.control));
  }
  for (const auto& [action, command] : menuActions_) action->setEnabled(states.allows(command));
}

void MainWindow::resetRows() {
  entryModel_->clear();
  // Emptied along with the rows, or texts no longer listed would still count when the next batch
  // is compared.
  longestCells_ = {};
  fitColumns();
}

void MainWindow::appendRows(std::span<const ListedEntry> rows) {
  // Read before the append, so it is the index the first new row will get: with 200 rows listed,
  // the batch starts at 200.
  const std::size_t first = static_cast<std::size_t>(entryModel_->rowCount());
  keepLonger(longestCells_, longestCellTexts(rows, first));
  entryModel_->append(rows);
  fitColumns();
}

bool MainWindow::rowSelected(std::size_t row) const {
  // The empty braces are the invalid parent index, which stands for the top level. A row counts as
  // selected only when its whole width is.
  return entryView_->selectionModel()->isRowSelected(static_cast<int>(row), {});
}

std::size_t MainWindow::selectedRowCount() const {
  return static_cast<std::size_t>(entryView_->selectionModel()->selectedRows().size());
}

void MainWindow::selectOnlyRow(std::size_t row) {
  const QModelIndex index = entryModel_->index(static_cast<int>(row), 0);
  // Rows widens the one cell in column 0 to the full row, which rowSelected and selectedRowCount
  // both need; ClearAndSelect drops what was selected before.
  entryView_->selectionModel()->select(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  entryView_->setCurrentIndex(index);
}

std::optional<Control> MainWindow::focusedControl() const {
  // The control that has the focus, or gets it when the window is active again.
  const QWidget* focused = focusWidget();
  // While Cancel has the focus, the answer is the control noted as having it before, if there is
  // one.
  if (focused == control(Control::CancelButton) && focusBeforeCancel_ != nullptr)
    focused = focusBeforeCancel_;
  for (const ControlPlace& place : windowLayout())
    if (control(place.control) == focused) return place.control;
  return std::nullopt;
}

void MainWindow::focusControl(Control role) { control(role)->setFocus(Qt::OtherFocusReason); }

void MainWindow::showError(const std::string& text) { showErrorBox(this, shownText(text)); }

bool MainWindow::askYesNo(const std::string& title, const std::string& text) {
  return askYesNoBox(this, shownText(title), shownText(text));
}

std::optional<std::vector<bool>> MainWindow::showPutBackBox(const PutBackBox& box) {
  return askPutBack(this, box);
}

void MainWindow::paint() {
  // Paints what is out of date, and handles no input.
  QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

// Unlike paint, this delivers input too, so a click's handler may run and change state before the
// call returns.
void MainWindow::handleInput() { QCoreApplication::processEvents(); }

void MainWindow::waitForInput(int maxMs) {
  // Sleeps in the event loop: input is handled at once, and the program
  // uses next to no processor time while it waits.
  QEventLoop loop;
  // Set only for the length of the wait, so endWait finds null at other times and does nothing.
  waitLoop_ = &loop;
  // The loop is the timer's receiver, so when endWait ends the wait early, the pending shot is
  // dropped as the loop is destroyed.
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

bool MainWindow::openFolder(const std::string& folder) {
  // The desktop's file manager is started, not waited for.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(shownText(folder)));
}

// The zandrop:: prefix picks the free function; without it the name would find this member, which
// would call itself without end.
SoundStart MainWindow::startSound(const std::string& path) { return zandrop::startSound(path); }

bool MainWindow::soundPlaying() { return zandrop::soundPlaying(); }

void MainWindow::stopSound() { zandrop::stopSound(); }

void MainWindow::releaseSoundDevice() { zandrop::closeSoundDevice(); }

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
