#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "session/desktop_services.h"

namespace zandrop {

// The folders the user chose, kept between runs in the program's settings:
// empty when none was chosen.
QString rememberedFolder(RememberedFolder which);
void rememberFolder(RememberedFolder which, const QString& folder);

// Whether the Unpack box was set, kept with the folders: false when it never was.
bool rememberedUnpack();
void rememberUnpack(bool unpack);

// Where the main window was when it last closed, kept with the folders: the
// place and size of its client area while neither maximized nor minimized,
// and whether it was maximized.
struct WindowPlace {
  QRect normal;
  bool maximized = false;
};
// Nothing when no window has closed yet, or what is kept is no place.
std::optional<WindowPlace> rememberedWindowPlace();
void rememberWindowPlace(const WindowPlace& place);

}  // namespace zandrop
