#pragma once

#include <string_view>

namespace zandrop::platform {

// Whether Windows refuses name as a file name, or would take it for
// something else: a device (CON, NUL, COM1, ... with or without an
// extension), a name it silently shortens (a trailing dot or space), or one
// with a character it reserves (<>:"|?* and control characters). Files of
// such names are refused everywhere on Windows, so that a file never lands
// under another name or in a device.
bool windowsRefusesName(std::string_view name);

}  // namespace zandrop::platform
