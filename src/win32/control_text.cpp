/*
 * Reads and sets a control's text through the wide Windows calls, converting to and from UTF-8.
 */
#include "win32/control_text.h"

#include "platform/windows_text.h"

namespace zandrop::win32 {

std::wstring windowText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  // The extra unit holds the null that GetWindowTextW writes; the resize drops it, and leaves an
  // empty text when nothing was copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

std::string windowTextUtf8(HWND control) { return platform::utf8FromWide(windowText(control)); }

void setWindowText(HWND control, const std::string& text) {
  SetWindowTextW(control, platform::wideFromUtf8(text).c_str());
}

}  // namespace zandrop::win32
