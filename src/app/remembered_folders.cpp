/*
 * Reads and writes the user's choices through short-lived QSettings objects, so the application's
 * organization and name must be set before the first call.
 */
#include "app/remembered_folders.h"

#include <QSettings>

namespace zandrop {

namespace {

// Any value other than Output shares the archive key.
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

bool rememberedUnpack() { return QSettings().value("options/unpack", false).toBool(); }

void rememberUnpack(bool unpack) { QSettings().setValue("options/unpack", unpack); }

std::optional<WindowPlace> rememberedWindowPlace() {
  const QSettings settings;
  // A missing value, or one that is no rectangle, converts to a null QRect, which isValid()
  // rejects.
  const QRect normal = settings.value("window/place").toRect();
  if (!normal.isValid()) return std::nullopt;
  return WindowPlace{normal, settings.value("window/maximized").toBool()};
}

void rememberWindowPlace(const WindowPlace& place) {
  QSettings settings;
  settings.setValue("window/place", place.normal);
  settings.setValue("window/maximized", place.maximized);
}

}  // namespace zandrop
