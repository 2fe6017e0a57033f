/*
 * Picks the wording of a system error that a test should expect, by platform at compile time and,
 * on Windows, between Windows and Wine at run time.
 */
#include "support/system_texts.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zandrop::test {

namespace {

// Takes all three wordings on every platform; the casts to void silence warnings about the unused
// ones.
std::string reason(const char* onLinux, const char* onWindows, const char* underWine) {
#ifdef _WIN32
  (void)onLinux;
  return runningUnderWine() ? underWine : onWindows;
#else
  (void)onWindows;
  (void)underWine;
  return onLinux;
#endif
}

}  // namespace

bool runningUnderWine() {
#ifdef _WIN32
  // Wine's system library has a function of its own that Windows' lacks.
  const HMODULE system = ::GetModuleHandleW(L"ntdll.dll");
  return system != nullptr && ::GetProcAddress(system, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

std::string missingFileReason() {
  return reason("No such file or directory", "The system cannot find the file specified",
                "File not found");
}

std::string accessDeniedReason() {
  return reason("Permission denied", "Access is denied", "Access denied");
}

}  // namespace zandrop::test
