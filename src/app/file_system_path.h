#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace zandrop {

// A path as the core and the session take it: in the file system's encoding.
inline std::string fileSystemPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A path or a message of the core or the session as the window shows it.
inline QString shownText(const std::string& text) { return QFile::decodeName(text.c_str()); }

}  // namespace zandrop
