#pragma once

// UTF-8, the text of the whole program, and UTF-16, the text of Windows'
// wide calls, into each other.

#include <string>
#include <string_view>

namespace zandrop::platform {

// Empty when text is not valid UTF-8.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

// An errno value for a Windows error code, so that callers test the same
// causes on every system; a code that no errno value stands for comes back as
// kSystemCodeBase + code (base/failure.h). Messages give the reason in the
// system's own words either way.
int errnoFromWindows(unsigned long error) noexcept;

}  // namespace zandrop::platform
