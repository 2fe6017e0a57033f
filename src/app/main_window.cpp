#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <exception>

#include "app/entry_list_model.h"
#include "app/error_box.h"
#include "archive/failure.h"
#include "extract/entry_name.h"
#include "extract/row_text.h"

namespace zandrop {

QString outputFolder_;
bool cancelRequested_ = false;
bool stopCurrentRequested_ = false;
bool stopAllRequested_ = false;

MainWindow* Form1 = nullptr;

namespace {

// Progress is painted and input looked at no more often than this: the eye
// sees no difference, and doing it for each of 65,535 slots would cost more
// than the work itself.
constexpr qint64 kPaintIntervalMs = 33;
constexpr qint64 kPumpIntervalMs = 10;

// The folder of the running program, or the home folder when the program
// folder cannot be written to, as where an installed program lives.
QString programFolder() {
  const QString folder = QCoreApplication::applicationDirPath();
  return QFileInfo(folder).isWritable() ? folder : QDir::homePath();
}

QString withSeparator(const QString& folder) {
  return QString::fromStdString(folderWithSeparator(folder.toStdString()));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle("Zandrop v1.02 by the Zandrop developers (zandrop@example.org)");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont font = QApplication::font();
  font.setPointSize(8);
  setFont(font);
  setFixedSize(487, 250);
  move(209, 146);

  buildControls();
  buildDialogs();
  setTabOrder();
  connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectHandlers() {
  connect(selectFileButton, &QPushButton::clicked, this, &MainWindow::selectArchive);
  connect(extractAllButton, &QPushButton::clicked, this, &MainWindow::extractAllClicked);
  connect(extractSelectedButton, &QPushButton::clicked, this, &MainWindow::extractSelectedClicked);
  connect(playButton, &QPushButton::clicked, this, &MainWindow::playSelectedClicked);
  connect(stopCurrentButton, &QPushButton::clicked, this, &MainWindow::stopCurrent);
  connect(stopAllButton, &QPushButton::clicked, this, &MainWindow::stopAll);
  connect(runFileButton, &QPushButton::clicked, this, &MainWindow::runSelectedClicked);
  connect(outputFolderButton, &QPushButton::clicked, this, &MainWindow::chooseOutputFolder);
  connect(cancelButton, &QPushButton::clicked, this, &MainWindow::requestCancel);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) startInProgramFolder();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A running command is never cut short: the window closes once it ends.
  if (commandRunning()) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void MainWindow::startInProgramFolder() {
  const QString folder = programFolder();
  openArchiveDialog->setDirectory(folder);
  outputFolder_ = withSeparator(folder);
  outputFolderEdit->setText(outputFolder_);
}

void MainWindow::chooseOutputFolder() {
  runCommand([this] {
    outputFolderDialog->setDirectory(outputFolder_);
    if (outputFolderDialog->exec() == QDialog::Accepted && !outputFolderDialog->selectedFiles().isEmpty())
      outputFolder_ = withSeparator(outputFolderDialog->selectedFiles().constFirst());
    outputFolderEdit->setText(outputFolder_);
  });
}

void MainWindow::requestCancel() { cancelRequested_ = true; }

void MainWindow::runCommand(const std::function<void()>& command) {
  // Commands do not nest: while one runs, the buttons of the others are off.
  if (commandRunning()) return;
  ++commandDepth_;
  setCommandButtonsEnabled(false);
  try {
    command();
  } catch (const std::exception& failure) {
    showErrorBox(this, QString::fromLocal8Bit(failure.what()));
  }
  setCommandButtonsEnabled(true);
  --commandDepth_;
  if (closeRequested_) {
    closeRequested_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void MainWindow::setCommandButtonsEnabled(bool enabled) {
  for (QPushButton* button : {playButton, selectFileButton, extractAllButton, outputFolderButton, extractSelectedButton, runFileButton})
    button->setEnabled(enabled);
}

void MainWindow::setStatus(const QString& text) { statusLabel->setText(text); }

void MainWindow::setEntryCount(int count) { entryCountLabel->setText(QString::number(count)); }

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

void MainWindow::forEachSelectedRow(const QString& statusText, int numberShown,
                                const std::function<bool()>& stopRequested, const RowStep& step) {
  // The count is taken once; a walk never gives more than 65,536 rows, so
  // every row index fits a 16-bit entry number.
  const int rowCount = entryModel->count();
  for (int row = 0; row < rowCount && row < entryModel->count(); ++row) {
    if (stopRequested && stopRequested()) break;
    if (paintDue()) paintNow();
    if (!entryView->selectionModel()->isRowSelected(row, {})) continue;
    setStatus(statusText + QString::number(row + numberShown));
    if (paintDue()) paintNow();
    try {
      step(static_cast<std::uint16_t>(row), strToInt32(entryModel->subItemText(row, 0).toStdString()),
           strToInt32(entryModel->subItemText(row, 1).toStdString()));
    } catch (const Failure&) {
      // A failing row is skipped without a message; the others still follow.
    }
  }
}

}  // namespace zandrop
