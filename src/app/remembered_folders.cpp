#include "app/remembered_folders.h"

#include <QFileInfo>
#include <QSettings>

namespace zandrop {

namespace {

QString settingsKey(RememberedFolder which) {
  return which == RememberedFolder::Output ? "folders/output" : "folders/archive";
}

}  // namespace

QString rememberedFolder(RememberedFolder which, const QString& fallback) {
  const QString folder = QSettings().value(settingsKey(which)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

void rememberFolder(RememberedFolder which, const QString& folder) {
  QSettings().setValue(settingsKey(which), folder);
}

}  // namespace zandrop
