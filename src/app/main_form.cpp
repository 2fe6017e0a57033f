#include "app/main_form.h"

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

QString OutputFolder;
bool CancelRequested = false;
bool StopCurrentRequested = false;
bool StopAllRequested = false;

TForm1* Form1 = nullptr;

namespace {

// Progress is painted and input looked at no more often than this: the eye
// sees no difference, and doing it for each of 65,535 slots would cost more
// than the work itself.
constexpr qint64 kPaintIntervalMs = 33;
constexpr qint64 kPumpIntervalMs = 10;

// The folder of the running program, or the home folder when the program
// folder cannot be written to, as where an installed program lives.
QString ProgramFolder() {
  const QString folder = QCoreApplication::applicationDirPath();
  return QFileInfo(folder).isWritable() ? folder : QDir::homePath();
}

QString WithSeparator(const QString& folder) {
  return QString::fromStdString(FolderWithSeparator(folder.toStdString()));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle("Zandrop v1.02 by the Zandrop developers (zandrop@example.org)");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont font = QApplication::font();
  font.setPointSize(8);
  setFont(font);
  setFixedSize(487, 250);
  move(209, 146);

  BuildControls();
  BuildDialogs();
  SetTabOrder();
  ConnectHandlers();
}

TForm1::~TForm1() = default;

void TForm1::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(CancBtn, &QPushButton::clicked, this, &TForm1::CancBtnClick);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A running command is never cut short: the window closes once it ends.
  if (CommandRunning()) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TForm1::FormShow() {
  const QString folder = ProgramFolder();
  OpenVOX->setDirectory(folder);
  OutputFolder = WithSeparator(folder);
  OutPath->setText(OutputFolder);
}

void TForm1::Button3Click() {
  RunCommand([this] {
    OutPathDlg->setDirectory(OutputFolder);
    if (OutPathDlg->exec() == QDialog::Accepted && !OutPathDlg->selectedFiles().isEmpty())
      OutputFolder = WithSeparator(OutPathDlg->selectedFiles().constFirst());
    OutPath->setText(OutputFolder);
  });
}

void TForm1::CancBtnClick() { CancelRequested = true; }

void TForm1::RunCommand(const std::function<void()>& command) {
  // Commands do not nest: while one runs, the buttons of the others are off.
  if (CommandRunning()) return;
  ++commandDepth_;
  SetCommandButtonsEnabled(false);
  try {
    command();
  } catch (const std::exception& failure) {
    ShowErrorBox(this, QString::fromLocal8Bit(failure.what()));
  }
  SetCommandButtonsEnabled(true);
  --commandDepth_;
  if (closeRequested_) {
    closeRequested_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void TForm1::SetCommandButtonsEnabled(bool enabled) {
  for (QPushButton* button : {Button5, Button1, Button2, Button3, Button4, Button8})
    button->setEnabled(enabled);
}

void TForm1::SetStatus(const QString& text) { Label1->setText(text); }

void TForm1::SetEntryCount(int count) { Label4->setText(QString::number(count)); }

bool TForm1::PaintDue() const {
  return !lastPaint_.isValid() || lastPaint_.elapsed() >= kPaintIntervalMs;
}

void TForm1::PaintNow() {
  // Paints what is out of date, and handles no input.
  QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
  lastPaint_.start();
}

void TForm1::PumpMessages() {
  if (lastPump_.isValid() && lastPump_.elapsed() < kPumpIntervalMs) return;
  QCoreApplication::processEvents();
  lastPump_.start();
}

void TForm1::ForEachSelectedRow(const QString& statusText, int numberShown,
                                const std::function<bool()>& stopRequested, const RowStep& step) {
  // The count is taken once; a walk never gives more than 65,536 rows, so
  // every row index fits a 16-bit entry number.
  const int rowCount = Entries->Count();
  for (int row = 0; row < rowCount && row < Entries->Count(); ++row) {
    if (stopRequested && stopRequested()) break;
    if (PaintDue()) PaintNow();
    if (!ResList->selectionModel()->isRowSelected(row, {})) continue;
    SetStatus(statusText + QString::number(row + numberShown));
    if (PaintDue()) PaintNow();
    try {
      step(static_cast<std::uint16_t>(row), StrToInt32(Entries->SubItemText(row, 0).toStdString()),
           StrToInt32(Entries->SubItemText(row, 1).toStdString()));
    } catch (const TFailure&) {
      // A failing row is skipped without a message; the others still follow.
    }
  }
}

}  // namespace zandrop
