// The Win32 window's tests. Started as "--handler FILE", the program is
// instead the desktop program the tests associate with a file type: it
// notes that it was asked to open FILE and ends.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--handler") == 0) {
    std::ofstream(std::string(argv[2]) + ".opened") << "opened";
    return 0;
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                     ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  CoUninitialize();
  return status;
}
