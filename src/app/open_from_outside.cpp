// Archives that reach the window from outside it: named on the command line
// or dropped on it from a file manager.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/main_window.h"

namespace zandrop {

namespace {

// The first local file among the dropped ones; empty when there is none.
QString firstLocalFile(const QMimeData* data) {
  if (data == nullptr) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drop would start a command: none is taken while one runs.
  if (!commandRunning() && !firstLocalFile(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = firstLocalFile(event->mimeData());
  if (commandRunning() || path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Loaded once the drop is over, so the file manager is not kept waiting
  // for a long list.
  QTimer::singleShot(0, this, [this, path] { openFromOutside(path); });
}

}  // namespace zandrop
