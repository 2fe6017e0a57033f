// zandrop.exe: the desktop program on Windows.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "platform/windows_text.h"
#include "win32/file_dialogs.h"
#include "win32/main_window.h"

namespace {

// COM for the shell's file dialogs, on this thread for the program's life.
struct ComApartment {
  ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); }
  ~ComApartment() { CoUninitialize(); }
};

// The archive named first on the command line, as a full path; empty when
// none is. The window holds one archive: of several, the first is opened.
std::wstring archiveArgument() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring path;
  if (arguments != nullptr && count > 1) {
    const DWORD length = GetFullPathNameW(arguments[1], 0, nullptr, nullptr);
    path.resize(length);
    const DWORD written = GetFullPathNameW(arguments[1], length, path.data(), nullptr);
    path.resize(written < length ? written : 0);
  }
  LocalFree(arguments);
  return path;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // The manifest asks for per-monitor DPI; this covers a program started without it.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const ComApartment com;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                     ICC_BAR_CLASSES | ICC_TAB_CLASSES};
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
  if (const std::wstring archive = archiveArgument(); !archive.empty())
    window.openFromOutside(zandrop::platform::utf8FromWide(archive));

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) window.dispatch(message);
  return static_cast<int>(message.wParam);
}
