#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace zandrop {

// A path as the core's file calls take it: in the file system's encoding.
inline std::string fileSystemPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace zandrop
