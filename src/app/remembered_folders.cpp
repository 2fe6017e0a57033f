#include "app/remembered_folders.h"

#include <QSettings>

namespace zandrop {

namespace {

QString settingsKey(RememberedFolder which) {
  return which == RememberedFolder::Output ? "folders/output" : "folders/archive";
}

}  // namespace

QString rememberedFolder(RememberedFolder which) {
  return QSettings().value(settingsKey(which)).toString();
}

void rememberFolder(RememberedFolder which, const QString& folder) {
  QSettings().setValue(settingsKey(which), folder);
}

}  // namespace zandrop
