#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTreeView>
#include <QtTest>

#include "app/error_box.h"

namespace zandrop::test {

namespace {

// Every message box that opens while this lives is noted and answered with
// OK a few milliseconds later, so a command waiting on a box never hangs and
// a box that should not have come still shows in the notes. Other dialogs
// are left a second for a DialogScript to answer, then noted and closed.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
    timer_.start(5);
  }
  const QStringList& seen() const { return seen_; }

 private:
  static constexpr qint64 kOtherDialogMs = 1000;

  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == answered_) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      if (modal != waitingFor_) {
        waitingFor_ = modal;
        waited_.start();
      }
      if (waited_.elapsed() < kOtherDialogMs) return;
    }
    answered_ = modal;
    seen_ << modal->objectName() + " \"" + modal->windowTitle() +
                 "\": " + (box ? box->text() : QString());
    if (box != nullptr && box->button(QMessageBox::Ok) != nullptr)
      box->button(QMessageBox::Ok)->click();
    else
      modal->close();
  }

  QTimer timer_;
  QPointer<QWidget> answered_;
  QPointer<QWidget> waitingFor_;
  QElapsedTimer waited_;
  QStringList seen_;
};

}  // namespace

WindowDriver::WindowDriver() {
  // The window keeps its settings where the program does, under a folder
  // of this driver's own.
  QCoreApplication::setOrganizationName("Zandrop");
  QCoreApplication::setApplicationName("zandrop");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(settings_.path().string()));
  showNewWindow();
}

void WindowDriver::reopen() {
  window_->close();
  window_.reset();
  showNewWindow();
}

void WindowDriver::showNewWindow() {
  window_ = std::make_unique<MainWindow>();
  window_->show();
  if (!QTest::qWaitForWindowExposed(window_.get())) qFatal("the main window never showed");
}

WindowDriver::~WindowDriver() = default;

void WindowDriver::missingControl(const QString& name) {
  qFatal("the window has no control named %s", qPrintable(name));
}

QString WindowDriver::text(const QString& name) const {
  return control(name)->property("text").toString();
}

QTreeView* WindowDriver::entryView() const { return control<QTreeView>("entryView"); }

QStringList WindowDriver::open(const std::string& path) {
  return answeringBoxes([&] { window_->loadArchive(QString::fromStdString(path)); });
}

QString WindowDriver::selectFile(const QString& typedPath, QString* boxText) {
  DialogScript script;
  script.expect("openArchiveDialog", typePath(typedPath));
  if (boxText != nullptr)
    script.expect("ErrorBox", [boxText](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      if (box == nullptr) return;
      *boxText = box->text();
      box->accept();
    });
  return click("selectFileButton", script);
}

int WindowDriver::rowCount() const { return entryView()->model()->rowCount(); }

QStringList WindowDriver::rowTexts(int row) const {
  const QAbstractItemModel* model = entryView()->model();
  QStringList texts;
  for (int column = 0; column < model->columnCount(); ++column)
    texts << model->index(row, column).data().toString();
  return texts;
}

void WindowDriver::selectRows(const QList<int>& rows) {
  QItemSelectionModel* selection = entryView()->selectionModel();
  selection->clearSelection();
  for (int row : rows)
    selection->select(entryView()->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int WindowDriver::selectedRowCount() const {
  return static_cast<int>(entryView()->selectionModel()->selectedRows().size());
}

void WindowDriver::setOutputFolder(const std::string& folder) {
  window_->setOutputFolder(QString::fromStdString(folder));
}

void WindowDriver::setRipperMode(bool ripper) {
  control<QCheckBox>("ripperModeBox")->setChecked(ripper);
}

void WindowDriver::setExtension(const QString& extension) {
  control<QLineEdit>("extensionEdit")->setText(extension);
}

void WindowDriver::click(const QString& name) { QTest::mouseClick(control(name), Qt::LeftButton); }

QString WindowDriver::archiveChooserFolder() const {
  return QDir(QString::fromStdString(window_->session().archiveChooserFolder())).absolutePath();
}

QString WindowDriver::click(const QString& name, DialogScript& script) {
  click(name);
  script.stop();
  return script.problems();
}

QStringList WindowDriver::clickAnsweringBoxes(const QString& name) {
  return answeringBoxes([&] { click(name); });
}

QStringList WindowDriver::answeringBoxes(const std::function<void()>& action) {
  BoxAnswerer boxes;
  action();
  return boxes.seen();
}

QString WindowDriver::errorBoxLine(const QString& text) {
  return "ErrorBox \"" + applicationTitle() + "\": " + text;
}

void WindowDriver::activate() {
  QApplication::setActiveWindow(window_.get());
  window_->activateWindow();
  if (!QTest::qWaitForWindowActive(window_.get())) qFatal("the main window never became active");
}

QString WindowDriver::focusedControl() const {
  // The window's focus widget: the one with the focus while the window is
  // active, and the one that gets it back when the window is active again
  // (the offscreen platform does not give the activation back after a dialog).
  const QWidget* focused = window_->focusWidget();
  return focused != nullptr ? focused->objectName() : QString();
}

QStringList WindowDriver::controlStates() const {
  QStringList states;
  for (const char* name :
       {"selectFileButton", "extractAllButton", "outputFolderButton", "extractSelectedButton",
        "playButton", "runFileButton", "cancelButton", "stopCurrentButton", "stopAllButton",
        "ripperModeBox", "unpackBox", "extensionEdit"})
    states << QString(name) + (enabled(name) ? " enabled" : " disabled");
  states << QString("cancelButton ") + (shown("cancelButton") ? "shown" : "hidden");
  return states;
}

WhileCommandRuns::WhileCommandRuns(const MainWindow& window, std::function<void()> tick,
                                   int intervalMs) {
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [&window, tick = std::move(tick)] {
    if (window.commandRunning()) tick();
  });
  timer_.start(intervalMs);
}

OnceDuringCommand::OnceDuringCommand(const MainWindow& window, std::function<bool()> ready,
                                     std::function<void()> action)
    // Looked at on every pass of the event loop: a short load pumps its
    // events only a few times, and a timer that waits a millisecond can miss
    // all of them on a busy machine.
    : ticker_(
          window,
          [this, ready = std::move(ready), action = std::move(action)] {
            if (done_ || !ready()) return;
            done_ = true;
            action();
          },
          0) {}

}  // namespace zandrop::test

namespace zandrop::test {

namespace {

QtMessageHandler qtTestHandler = nullptr;

void dropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  qtTestHandler(type, context, message);
}

}  // namespace

void dropOffscreenPlatformWarnings() { qtTestHandler = qInstallMessageHandler(dropPlatformLimits); }

}  // namespace zandrop::test
