#pragma once

#include <QString>

#include "session/window_view.h"

namespace zandrop {

// The folders the user chose, kept between runs in the program's settings:
// empty when none was chosen.
QString rememberedFolder(RememberedFolder which);
void rememberFolder(RememberedFolder which, const QString& folder);

}  // namespace zandrop
