#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "app/file_system_path.h"
#include "app/remembered_folders.h"
#include "session/window_place.h"
#include "session/window_texts.h"

namespace zandrop {

namespace {

// How long a window manager may take to frame a newly shown window.
constexpr int kFrameSettleMs = 200;

// The states in which the window manager, not the window, places the window.
constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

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

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), session_(*this, *this) {
  setObjectName("mainWindow");
  setWindowTitle(shownText(windowCaption({})));
  setFont(windowFont());

  setAcceptDrops(true);
  buildControls();
  for (const FileChooser chooser :
       {FileChooser::Archive, FileChooser::OutputFolder, FileChooser::VoiceReplacement,
        FileChooser::Replacement, FileChooser::PutBackFolder})
    chooserDialog(chooser);
  buildEntryMenu();
  setTabOrder();
  setMinimumSize(kSmallestClientSize.width, kSmallestClientSize.height);
  restorePlace();
}

MainWindow::~MainWindow() { disconnect(focusWatch_); }

QString MainWindow::outputFolder() const { return shownText(session_.outputFolder()); }

void MainWindow::setOutputFolder(const QString& folder) {
  session_.setOutputFolder(fileSystemPath(folder));
}

void MainWindow::loadArchive(const QString& path) { session_.loadArchive(fileSystemPath(path)); }

void MainWindow::openFromOutside(const QStringList& paths) {
  std::vector<std::string> named;
  for (const QString& path : paths) named.push_back(fileSystemPath(path));
  session_.openFromOutside(named);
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
    move(kFirstPlace.x, kFirstPlace.y);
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

}  // namespace zandrop
