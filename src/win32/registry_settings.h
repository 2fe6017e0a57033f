#pragma once

// What the window keeps between runs, under
// HKEY_CURRENT_USER\Software\Zandrop\zandrop: the folders the user chose,
// the Unpack box and the window's place.

#include <windows.h>

#include <optional>
#include <string>

#include "session/desktop_services.h"

namespace zandrop::win32 {

// The key, below HKEY_CURRENT_USER.
inline constexpr const wchar_t* kSettingsKey = L"Software\\Zandrop\\zandrop";

// Empty when none was kept.
std::string rememberedFolder(RememberedFolder which);
void rememberFolder(RememberedFolder which, const std::string& folder);

// Whether the Unpack box was set: false when it never was.
bool rememberedUnpack();
void rememberUnpack(bool unpack);

// The window's normal place in screen coordinates, and whether it was maximized.
struct WindowPlace {
  RECT normal;
  bool maximized;
};
std::optional<WindowPlace> rememberedWindowPlace();
void rememberWindowPlace(const WindowPlace& place);

}  // namespace zandrop::win32
