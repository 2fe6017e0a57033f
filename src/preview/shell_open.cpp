#include "preview/shell_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace zandrop {

bool openWithAssociatedProgram(const QString& path, const QString& /*params*/,
                               const QString& /*folder*/, int /*showCommand*/) {
  // A file URL carries the path whole, spaces and any length included.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace zandrop
