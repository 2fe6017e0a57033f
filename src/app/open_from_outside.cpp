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

// The local files among the dropped ones.
QStringList localFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (session_.acceptsDrop() && !localFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QStringList paths = localFiles(event->mimeData());
  if (!session_.acceptsDrop() || paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Loaded once the drop is over, so the file manager is not kept waiting
  // for a long list.
  QTimer::singleShot(0, this, [this, paths] { openFromOutside(paths); });
}

}  // namespace zandrop
