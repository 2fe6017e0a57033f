#pragma once

// The progress bar of a run: a common progress bar, shown to scale.

#include <windows.h>

#include "session/window_view.h"

namespace zandrop::win32 {

class ProgressBar {
 public:
  // Made hidden, as a child of parent with the given control ID.
  ProgressBar(HWND parent, int id);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  HWND handle() const noexcept { return bar_; }
  void show(const RunProgress& progress);

 private:
  HWND bar_ = nullptr;
};

}  // namespace zandrop::win32
