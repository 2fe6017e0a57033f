#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>

#include "app/file_system_path.h"
#include "app/remembered_folders.h"
#include "session/window_place.h"

namespace zandrop {

namespace {

// How long a window manager may take to frame a newly shown window.
constexpr int kFrameSettleMs = 200;

// The states in which the window manager, not the window, places the window.
constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

// Where the window's frame opens the first time.
constexpr QPoint kFirstPlace(209, 146);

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

ScreenRect screenRect(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), session_(*this) {
  setObjectName("mainWindow");
  // Short enough for the title bar at the window's smallest width.
  setWindowTitle(QStringLiteral("Zandrop " ZANDROP_VERSION));
  setFont(windowFont());

  setAcceptDrops(true);
  buildControls();
  buildDialogs();
  buildEntryMenu();
  setTabOrder();
  connectControls();
  setMinimumSize(kSmallestClientSize.width, kSmallestClientSize.height);
  restorePlace();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectControls() {
  connectCommand(ui_.selectFileButton, Command::SelectFile);
  connectCommand(ui_.outputFolderButton, Command::ChooseOutputFolder);
  connectCommand(ui_.extractAllButton, Command::ExtractAll);
  connectCommand(ui_.extractSelectedButton, Command::ExtractSelected);
  connectCommand(ui_.playButton, Command::Play);
  connectCommand(ui_.runFileButton, Command::RunFile);
  // The requests act at once, also while a command runs.
  connect(ui_.cancelButton, &QPushButton::clicked, this, [this] { session_.requestCancel(); });
  connect(ui_.stopCurrentButton, &QPushButton::clicked, this, [this] { session_.stopCurrent(); });
  connect(ui_.stopAllButton, &QPushButton::clicked, this, [this] { session_.stopAll(); });
  // A running command reads the mode, Unpack and the extension afresh for
  // each entry.
  connect(ui_.ripperModeBox, &QCheckBox::toggled, this,
          [this](bool checked) { session_.setRipperMode(checked); });
  connect(ui_.unpackBox, &QCheckBox::toggled, this,
          [this](bool checked) { session_.setUnpack(checked); });
  connect(ui_.extensionEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { session_.setExtension(fileSystemPath(text)); });
  connect(ui_.entryView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { session_.selectionChanged(); });
  // Double-click or Enter on a row: the session ignores it while a command runs.
  connect(ui_.entryView, &QAbstractItemView::activated, this,
          [this] { session_.run(Command::Activate); });
}

void MainWindow::connectCommand(QPushButton* button, Command command) {
  connect(button, &QPushButton::clicked, this, [this, command] { session_.run(command); });
}

QString MainWindow::outputFolder() const { return shownText(session_.outputFolder()); }

void MainWindow::setOutputFolder(const QString& folder) {
  session_.setOutputFolder(fileSystemPath(folder));
}

void MainWindow::loadArchive(const QString& path) { session_.loadArchive(fileSystemPath(path)); }

void MainWindow::openFromOutside(const QString& path) {
  session_.openFromOutside(fileSystemPath(path));
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  // Once before the window is mapped, so it does not jump, and again when a
  // window manager has framed it and the frame's size is known.
  keepOnScreen();
  QTimer::singleShot(kFrameSettleMs, this, &MainWindow::keepOnScreen);
  session_.start();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Back from maximized, as it may come at start, to a place that may lie
  // off the screen.
  if (event->type() == QEvent::WindowStateChange && !(windowState() & kNotNormal))
    QTimer::singleShot(kFrameSettleMs, this, &MainWindow::keepOnScreen);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOutControls();
}

void MainWindow::restorePlace() {
  const std::optional<WindowPlace> remembered = rememberedWindowPlace();
  if (!remembered) {
    resize(kSmallestClientSize.width, kSmallestClientSize.height);
    move(kFirstPlace);
    return;
  }
  setGeometry(remembered->normal);
  if (remembered->maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::rememberPlace() {
  // normalGeometry() is the geometry a maximized window goes back to.
  rememberWindowPlace({normalGeometry(), isMaximized()});
}

void MainWindow::keepOnScreen() {
  const QScreen* shownOn = screen();
  if (shownOn == nullptr || (windowState() & kNotNormal)) return;
  const QRect frame = frameGeometry();
  const QSize decoration = frame.size() - size();
  const QSize smallestFrame = minimumSize() + decoration;
  const QRect available = shownOn->availableGeometry();
  const ScreenRect fitted = fitInside(screenRect(frame), screenRect(available),
                                      {smallestFrame.width(), smallestFrame.height()});
  if (QSize(fitted.width, fitted.height) != frame.size())
    resize(QSize(fitted.width, fitted.height) - decoration);
  if (QPoint(fitted.x, fitted.y) != pos()) move(fitted.x, fitted.y);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!session_.requestClose()) {
    event->ignore();
    return;
  }
  if (isVisible()) rememberPlace();
  QWidget::closeEvent(event);
}

void MainWindow::restoreFocus() {
  // Disabling the buttons and hiding Cancel pass the focus along the tab
  // chain, up to the extension box, whose text a keystroke would then
  // replace. It goes back where the user had it, else to the list.
  QWidget* target = focusBeforeCommand_;
  if (target == nullptr || target == ui_.cancelButton || !target->isVisible() ||
      !target->isEnabled())
    target = ui_.entryView;
  target->setFocus(Qt::OtherFocusReason);
}

}  // namespace zandrop
