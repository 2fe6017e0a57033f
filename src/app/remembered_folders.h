#pragma once

#include <QString>

namespace zandrop {

// The folders the user chose, kept between runs in the program's settings.
enum class RememberedFolder { Output, Archive };

// The folder chosen last time, or fallback when none was chosen or it no
// longer exists.
QString rememberedFolder(RememberedFolder which, const QString& fallback);
void rememberFolder(RememberedFolder which, const QString& folder);

}  // namespace zandrop
