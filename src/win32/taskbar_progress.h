#pragma once

// A run's progress on the window's taskbar button, through the shell's
// taskbar object, made when first needed. A system without one shows no
// progress there, and says nothing of it.

#include <windows.h>

#include <shobjidl.h>

#include "win32/com_pointer.h"

namespace zandrop::win32 {

class TaskbarProgress {
 public:
  // What the taskbar was last told.
  struct Shown {
    bool shown = false;
    ULONGLONG done = 0;
    ULONGLONG total = 0;

    bool operator==(const Shown&) const = default;
  };

  void show(HWND window, ULONGLONG done, ULONGLONG total);
  void hide(HWND window);
  const Shown& shown() const noexcept { return shown_; }

 private:
  // The taskbar object; null when the system has none.
  ITaskbarList3* taskbar();

  ComPointer<ITaskbarList3> taskbar_;
  bool made_ = false;
  Shown shown_;
};

}  // namespace zandrop::win32
