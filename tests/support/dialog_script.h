#pragma once

// Answers the modal dialogs a window command opens, one step per dialog, in
// order. Each step gets the dialog once it is the active modal widget and
// must close it. A dialog that does not come within the time limit, one that
// comes unexpected, or one a step leaves open is noted and dismissed, so a
// command waiting on a dialog never hangs the test.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace zandrop::test {

class DialogScript : public QObject {
 public:
  using Step = std::function<void(QWidget* dialog)>;

  explicit DialogScript(int limitMs = 20000) : limitMs_(limitMs) {
    connect(&timer_, &QTimer::timeout, this, &DialogScript::poll);
    timer_.start(5);
    clock_.start();
  }

  DialogScript& expect(const QString& objectName, Step step) {
    steps_.push_back({objectName, std::move(step)});
    return *this;
  }

  // Stops watching, once the command the script answers has ended.
  void stop() { timer_.stop(); }

  // Empty when every expected dialog came, in order, and no other one did.
  QString problems() const {
    QString problems = problems_;
    for (const auto& step : steps_) problems += "dialog " + step.name + " never came; ";
    return problems;
  }

 private:
  struct PendingStep {
    QString name;
    Step run;
  };

  static void dismiss(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  void note(const QString& problem) { problems_ += problem + "; "; }

  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      current_ = nullptr;
    } else if (modal != current_) {
      current_ = modal;
      if (steps_.empty()) {
        // A message box's text usually says why it came.
        const QString text = modal->property("text").toString();
        note("unexpected dialog " + modal->objectName() + " \"" + modal->windowTitle() + "\"" +
             (text.isEmpty() ? QString() : ": " + text));
        dismiss(modal);
      } else {
        PendingStep step = std::move(steps_.front());
        steps_.pop_front();
        if (modal->objectName() != step.name) {
          note("expected dialog " + step.name + ", got " + modal->objectName());
          dismiss(modal);
        } else {
          // Run outside this timer's slot, so a dialog the step opens in
          // turn is still watched.
          QMetaObject::invokeMethod(
              this,
              [this, dialog = QPointer<QWidget>(modal), run = std::move(step.run)] {
                if (!dialog) return;
                run(dialog);
                if (dialog && QApplication::activeModalWidget() == dialog) {
                  note("dialog " + dialog->objectName() + " left open");
                  dismiss(dialog);
                }
              },
              Qt::QueuedConnection);
        }
      }
    }
    if (!steps_.empty() && clock_.elapsed() > limitMs_) {
      note("no dialog " + steps_.front().name + " within " + QString::number(limitMs_) + " ms");
      steps_.clear();
      if (modal != nullptr) dismiss(modal);
    }
  }

  int limitMs_;
  QTimer timer_;
  QElapsedTimer clock_;
  std::deque<PendingStep> steps_;
  QPointer<QWidget> current_;
  QString problems_;
};

// Types path into a file dialog's name field, key by key, and presses OK.
inline DialogScript::Step typePath(const QString& path) {
  return [path](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (edit == nullptr) return;  // the script notes the dialog left open
    // Without the name completer: it lists every folder on the way, and a
    // crowded temporary folder would make typing take seconds.
    edit->setCompleter(nullptr);
    edit->clear();
    QTest::keyClicks(edit, path);
    qobject_cast<QDialog*>(dialog)->accept();
  };
}

inline DialogScript::Step rejectDialog() {
  return [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); };
}

}  // namespace zandrop::test
