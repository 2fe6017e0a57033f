#include "preview/shell_open.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <memory>

namespace zandrop {

namespace {

constexpr int kQueryLimitMs = 10000;

// What the desktop's association tool prints for arguments, or nothing when
// it fails.
QString queryDesktop(const QStringList& arguments) {
  QProcess query;
  query.start("xdg-mime", arguments);
  if (!query.waitForFinished(kQueryLimitMs) || query.exitStatus() != QProcess::NormalExit ||
      query.exitCode() != 0)
    return {};
  return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

}  // namespace

bool hasAssociatedProgram(const QString& path) {
  // Without the tool the desktop cannot be asked; handing the file over is
  // then the only way to find out.
  if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) return true;
  const QString type = queryDesktop({"query", "filetype", path}).section(';', 0, 0);
  if (type.isEmpty()) return true;
  return !queryDesktop({"query", "default", type}).isEmpty();
}

bool openWithAssociatedProgram(const QString& path, const QString& /*params*/,
                               const QString& /*folder*/, int /*showCommand*/) {
  // The desktop's opener returns before it has looked for a program, and
  // says nothing when there is none; so the association is asked first, on
  // a thread of its own: the desktop's tool may take seconds to answer, and
  // the caller's events are handled meanwhile.
  bool found = true;
  const std::unique_ptr<QThread> query(
      QThread::create([&found, path] { found = hasAssociatedProgram(path); }));
  QEventLoop waiting;
  QObject::connect(query.get(), &QThread::finished, &waiting, &QEventLoop::quit);
  query->start();
  waiting.exec();
  query->wait();
  if (!found) return false;
  // A file URL carries the path whole, spaces and any length included.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace zandrop
