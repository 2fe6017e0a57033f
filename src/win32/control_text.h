#pragma once

// A control's text, as UTF-8 inside the program and UTF-16 at the call.

#include <windows.h>

#include <string>

namespace zandrop::win32 {

std::wstring windowText(HWND control);
std::string windowTextUtf8(HWND control);
void setWindowText(HWND control, const std::string& text);

}  // namespace zandrop::win32
