// zandrop.exe: the desktop program on Windows.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows_text.h"
#include "win32/file_dialogs.h"
#include "win32/main_window.h"

namespace {

// COM for the shell's file dialogs, on this thread for the program's life.
struct ComApartment {
  ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); }
  ~ComApartment() { CoUninitialize(); }
};

// The archives named on the command line, each as a full path: the same
// rule as a drop, so the session opens the first and names the others.
std::vector<std::string> archiveArguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> paths;
  for (int i = 1; arguments != nullptr && i < count; ++i) {
    const DWORD length = GetFullPathNameW(arguments[i], 0, nullptr, nullptr);
    std::wstring path(length, L'\0');
    const DWORD written = GetFullPathNameW(arguments[i], length, path.data(), nullptr);
    if (written == 0 || written >= length) continue;
    path.resize(written);
    paths.push_back(zandrop::platform::utf8FromWide(path));
  }
  LocalFree(arguments);
  return paths;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // The manifest asks for per-monitor DPI; this covers a program started without it.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const ComApartment com;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                     ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                                     ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  zandrop::win32::SystemDialogs dialogs;
  std::optional<zandrop::win32::MainWindow> made;
  try {
    made.emplace(dialogs);
  } catch (const std::exception& failure) {
    // Without a window there is nothing to show a box in either.
    std::fprintf(stderr, "zandrop: %s\n", failure.what());
    return 1;
  }
  zandrop::win32::MainWindow& window = *made;
  window.onDestroyed([] { PostQuitMessage(0); });
  window.show(showCommand);
  window.openFromOutside(archiveArguments());

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) window.dispatch(message);
  return static_cast<int>(message.wParam);
}
