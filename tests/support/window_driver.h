#pragma once

// Drives the real main window as a user does: through its controls, found by
// objectName, and its real (non-native) dialogs. A command runs to its end
// inside the click that starts it, so each click returns when the command is
// over; what a test does meanwhile it does from a ticker that the command's
// own input handling runs.

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "support/dialog_script.h"
#include "support/temp_dir.h"

class QTreeView;

namespace zandrop::test {

class WindowDriver {
 public:
  // A new window, shown and exposed, with settings of its own: it starts as
  // on a first run.
  WindowDriver();
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  MainWindow& window() const { return *window_; }
  // Closes the window and opens a new one on the same settings, as a new
  // run of the program would.
  void reopen();

  // A control by objectName; a missing name fails the test run at once.
  template <typename Control = QWidget>
  Control* control(const QString& name) const {
    auto* found = window_->findChild<Control*>(name);
    if (found == nullptr) missingControl(name);
    return found;
  }
  // The "text" property of a control (labels, buttons, edits).
  QString text(const QString& name) const;
  bool shown(const QString& name) const { return control(name)->isVisible(); }
  bool enabled(const QString& name) const { return control(name)->isEnabled(); }
  QTreeView* entryView() const;

  // Lists an archive as choosing it in "Select file" does. Returns the boxes
  // the load showed (a damaged archive's warning), answered with OK.
  QStringList open(const std::string& path);
  // "Select file" with path typed into its dialog; returns what went wrong
  // with the dialogs (empty when nothing did). With boxText, an error box
  // is expected after the load; its text goes there and it is answered OK.
  QString selectFile(const QString& typedPath, QString* boxText = nullptr);

  int rowCount() const;
  QStringList rowTexts(int row) const;
  // Selects exactly these rows.
  void selectRows(const QList<int>& rows);
  int selectedRowCount() const;

  void setOutputFolder(const std::string& folder);
  void setRipperMode(bool ripper);
  void setExtension(const QString& extension);

  // Clicks a control with the mouse and returns when what it started ended.
  void click(const QString& name);
  // Clicks, answers the dialogs the command opens by script, and returns
  // what went wrong with them (empty when nothing did).
  QString click(const QString& name, DialogScript& script);
  // Clicks and answers every message box with OK; returns one line per box:
  // objectName "caption": text.
  QStringList clickAnsweringBoxes(const QString& name);
  // Runs action, answering every message box it opens with OK; returns the
  // boxes as clickAnsweringBoxes() does.
  static QStringList answeringBoxes(const std::function<void()>& action);
  // A box line as clickAnsweringBoxes() gives it for the error box.
  static QString errorBoxLine(const QString& text);

  // Makes the window the active one, so clicks and keys move the focus as
  // they do for a user.
  void activate();
  // The objectName of the window's control that has the keyboard focus, or
  // gets it when the window is active again (empty when none).
  QString focusedControl() const;

  // Where the archive chooser opens next, without a separator at the end.
  QString archiveChooserFolder() const;

  // Enabled state of every control a command may switch, and whether Cancel
  // is shown.
  QStringList controlStates() const;

 private:
  [[noreturn]] static void missingControl(const QString& name);

  void showNewWindow();

  TempDir settings_;
  std::unique_ptr<MainWindow> window_;
};

// Calls tick every intervalMs while a command of window runs, from the
// command's own input handling, for as long as it lives.
class WhileCommandRuns {
 public:
  WhileCommandRuns(const MainWindow& window, std::function<void()> tick, int intervalMs = 1);

 private:
  QTimer timer_;
};

// Runs action once, while a command of window runs, as soon as ready()
// holds. done() tells afterwards whether it ran: a command that ended first
// leaves it false, and the test fails instead of waiting.
class OnceDuringCommand {
 public:
  OnceDuringCommand(const MainWindow& window, std::function<bool()> ready,
                    std::function<void()> action);
  bool done() const { return done_; }

 private:
  bool done_ = false;
  WhileCommandRuns ticker_;
};

}  // namespace zandrop::test

namespace zandrop::test {

// Paths and texts as the window shows them.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}
// The folder a file dialog shows, comparable with a folder path.
inline QString shownFolder(const QFileDialog* dialog) { return dialog->directory().absolutePath(); }

// The offscreen platform warns of every raise and keyboard grab a dialog asks
// for; those warnings say nothing about the window. Drops them from the log.
void dropOffscreenPlatformWarnings();

}  // namespace zandrop::test
