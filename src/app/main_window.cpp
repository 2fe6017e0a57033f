#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <exception>

#include "app/entry_list_model.h"
#include "app/error_box.h"
#include "app/remembered_folders.h"
#include "app/window_place.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/row_text.h"
#include "platform/path.h"

namespace zandrop {

namespace {

// Progress is painted and input looked at no more often than this: the eye
// sees no difference, and doing it for each of 65,535 slots would cost more
// than the work itself.
constexpr qint64 kPaintIntervalMs = 33;
constexpr qint64 kPumpIntervalMs = 10;
// How long a window manager may take to frame a newly shown window.
constexpr int kFrameSettleMs = 200;

// The folder of the running program, or the home folder when the program
// folder cannot be written to, as where an installed program lives.
QString programFolder() {
  const QString folder = QCoreApplication::applicationDirPath();
  return QFileInfo(folder).isWritable() ? folder : QDir::homePath();
}

// A narrow sans at 8 points, in which every caption, header and value fits
// the room its control gives it; the desktop's default sans when none of
// them is installed.
QFont windowFont() {
  QFont font = QApplication::font();
  for (const QString& family : {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")}) {
    if (QFontDatabase::hasFamily(family)) {
      font.setFamily(family);
      break;
    }
  }
  font.setPointSize(8);
  return font;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("mainWindow");
  setWindowTitle("Zandrop v1.02 by the Zandrop developers (zandrop@example.org)");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(windowFont());
  setFixedSize(487, 250);
  move(209, 146);

  setAcceptDrops(true);
  buildControls();
  buildDialogs();
  buildEntryMenu();
  setTabOrder();
  connectControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectControls() {
  connectCommand(ui_.selectFileButton, &MainWindow::selectArchive);
  connectCommand(ui_.outputFolderButton, &MainWindow::chooseOutputFolder);
  connectCommand(ui_.extractAllButton, &MainWindow::extractAll);
  connectCommand(ui_.extractSelectedButton, &MainWindow::extractSelected);
  connectCommand(ui_.playButton, &MainWindow::playSelected);
  connectCommand(ui_.runFileButton, &MainWindow::runSelected);
  // The requests act at once, also while a command runs.
  connect(ui_.cancelButton, &QPushButton::clicked, this, &MainWindow::requestCancel);
  connect(ui_.stopCurrentButton, &QPushButton::clicked, this, &MainWindow::stopCurrent);
  connect(ui_.stopAllButton, &QPushButton::clicked, this, &MainWindow::stopAll);
  // Double-click or Enter on a row: runCommand() ignores it while a command runs.
  connect(ui_.entryView, &QAbstractItemView::activated, this,
          [this] { runCommand([this] { activateSelected(); }); });
}

void MainWindow::connectCommand(QPushButton* button, void (MainWindow::*command)()) {
  connect(button, &QPushButton::clicked, this,
          [this, command] { runCommand([this, command] { (this->*command)(); }); });
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  // Once before the window is mapped, so it does not jump, and again when a
  // window manager has framed it and the frame's size is known.
  keepOnScreen();
  QTimer::singleShot(kFrameSettleMs, this, &MainWindow::keepOnScreen);
  const QString folder = programFolder();
  ui_.openArchiveDialog->setDirectory(rememberedFolder(RememberedFolder::Archive, folder));
  setOutputFolder(rememberedFolder(RememberedFolder::Output, folder));
}

void MainWindow::keepOnScreen() {
  const QScreen* shownOn = screen();
  if (shownOn == nullptr) return;
  const QPoint place = placeInside(frameGeometry(), shownOn->availableGeometry());
  if (place != pos()) move(place);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A running command is asked to stop at its next check, as Cancel, Stop
  // all and Stop current ask it; the window closes once it has ended, so no
  // file is left half written.
  if (commandRunning()) {
    closeRequested_ = true;
    cancelRequested_ = true;
    stopCurrentRequested_ = true;
    stopAll();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void MainWindow::setOutputFolder(const QString& folder) {
  outputFolder_ = QString::fromStdString(platform::folderWithSeparator(folder.toStdString()));
  ui_.outputFolderEdit->setText(outputFolder_);
}

void MainWindow::chooseOutputFolder() {
  QFileDialog& dialog = *ui_.outputFolderDialog;
  dialog.setDirectory(outputFolder_);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    setOutputFolder(dialog.selectedFiles().constFirst());
    rememberFolder(RememberedFolder::Output, outputFolder_);
  }
  ui_.outputFolderEdit->setText(outputFolder_);
}

void MainWindow::requestCancel() { cancelRequested_ = true; }

void MainWindow::runCommand(const std::function<void()>& command) {
  // Commands do not nest: while one runs, the buttons of the others are off.
  if (commandRunning()) return;
  ++commandDepth_;
  const QPointer<QWidget> focusBefore = focusWidget();
  setBusy(true);
  try {
    command();
  } catch (const std::exception& failure) {
    showErrorBox(this, QString::fromLocal8Bit(failure.what()));
  }
  setBusy(false);
  restoreFocus(focusBefore);
  --commandDepth_;
  if (closeRequested_) {
    closeRequested_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void MainWindow::restoreFocus(QWidget* focusBefore) {
  // Disabling the buttons and hiding Cancel pass the focus along the tab
  // chain, up to the extension box, whose text a keystroke would then
  // replace. It goes back where the user had it, else to the list.
  QWidget* target = focusBefore;
  if (target == nullptr || target == ui_.cancelButton || !target->isVisible() ||
      !target->isEnabled())
    target = ui_.entryView;
  target->setFocus(Qt::OtherFocusReason);
}

void MainWindow::setBusy(bool busy) {
  for (QPushButton* button : {ui_.playButton, ui_.selectFileButton, ui_.extractAllButton,
                              ui_.outputFolderButton, ui_.extractSelectedButton, ui_.runFileButton})
    button->setEnabled(!busy);
}

void MainWindow::setStatus(const QString& text) { ui_.statusLabel->setText(text); }

void MainWindow::setEntryCount(int count) { ui_.entryCountLabel->setText(QString::number(count)); }

bool MainWindow::paintDue() const {
  return !lastPaint_.isValid() || lastPaint_.elapsed() >= kPaintIntervalMs;
}

void MainWindow::paintNow() {
  // Paints what is out of date, and handles no input.
  QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
  lastPaint_.start();
}

void MainWindow::pumpMessages() {
  if (lastPump_.isValid() && lastPump_.elapsed() < kPumpIntervalMs) return;
  QCoreApplication::processEvents();
  lastPump_.start();
}

MainWindow::RowOutcome MainWindow::forEachSelectedRow(const QString& statusText, int numberShown,
                                                      const std::function<bool()>& stopRequested,
                                                      const RowStep& step) {
  // The count is taken once; a walk never gives more than 65,536 rows, so
  // every row index fits a 16-bit entry number.
  const EntryListModel& entries = *ui_.entryModel;
  const int rowCount = entries.count();
  RowOutcome outcome;
  for (int row = 0; row < rowCount && row < entries.count(); ++row) {
    if (closeRequested_ || (stopRequested && stopRequested())) break;
    if (paintDue()) paintNow();
    if (!ui_.entryView->selectionModel()->isRowSelected(row, {})) continue;
    setStatus(statusText + QString::number(row + numberShown));
    if (paintDue()) paintNow();
    ++outcome.visited;
    try {
      step(static_cast<std::uint16_t>(row), strToInt32(entries.subItemText(row, 0).toStdString()),
           strToInt32(entries.subItemText(row, 1).toStdString()));
    } catch (const Failure& failure) {
      // The row is skipped; the others still follow.
      if (outcome.failed++ == 0) outcome.firstFailure = QString::fromLocal8Bit(failure.what());
    }
  }
  return outcome;
}

}  // namespace zandrop
