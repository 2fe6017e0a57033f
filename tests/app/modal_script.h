#pragma once

// Answers the modal dialogs a window command opens, one step per dialog, in
// order. Each step gets the dialog once it is the active modal widget and
// must close it. A dialog that does not come within the time limit, one that
// comes unexpected, or one a step leaves open is noted and dismissed, so a
// command waiting on a dialog never hangs the test.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace zandrop::test {

class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget* dialog)>;

  explicit ModalScript(int limitMs = 20000) : limitMs_(limitMs) {
    connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
    timer_.start(5);
    clock_.start();
  }

  ModalScript& Expect(const QString& objectName, Step step) {
    steps_.push_back({objectName, std::move(step)});
    return *this;
  }

  // Stops watching, once the command the script answers has ended.
  void Stop() { timer_.stop(); }

  // Empty when every expected dialog came, in order, and no other one did.
  QString Problems() const {
    QString problems = problems_;
    for (const auto& step : steps_) problems += "dialog " + step.name + " never came; ";
    return problems;
  }

 private:
  struct TStep {
    QString name;
    Step run;
  };

  static void Dismiss(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  void Note(const QString& problem) { problems_ += problem + "; "; }

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      current_ = nullptr;
    } else if (modal != current_) {
      current_ = modal;
      if (steps_.empty()) {
        // A message box's text usually says why it came.
        const QString text = modal->property("text").toString();
        Note("unexpected dialog " + modal->objectName() + " \"" + modal->windowTitle() + "\"" +
             (text.isEmpty() ? QString() : ": " + text));
        Dismiss(modal);
      } else {
        TStep step = std::move(steps_.front());
        steps_.pop_front();
        if (modal->objectName() != step.name) {
          Note("expected dialog " + step.name + ", got " + modal->objectName());
          Dismiss(modal);
        } else {
          // Run outside this timer's slot, so a dialog the step opens in
          // turn is still watched.
          QMetaObject::invokeMethod(
              this,
              [this, dialog = QPointer<QWidget>(modal), run = std::move(step.run)] {
                if (!dialog) return;
                run(dialog);
                if (dialog && QApplication::activeModalWidget() == dialog) {
                  Note("dialog " + dialog->objectName() + " left open");
                  Dismiss(dialog);
                }
              },
              Qt::QueuedConnection);
        }
      }
    }
    if (!steps_.empty() && clock_.elapsed() > limitMs_) {
      Note("no dialog " + steps_.front().name + " within " + QString::number(limitMs_) + " ms");
      steps_.clear();
      if (modal != nullptr) Dismiss(modal);
    }
  }

  int limitMs_;
  QTimer timer_;
  QElapsedTimer clock_;
  std::deque<TStep> steps_;
  QPointer<QWidget> current_;
  QString problems_;
};

}  // namespace zandrop::test
