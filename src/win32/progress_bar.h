#pragma once

// The progress bar of a run: a common progress bar with its text ("12 of
// 300") drawn centred on it, in the bar's colours' contrast. The text is the
// control's window text.

#include <windows.h>

#include <string>

#include "session/window_view.h"

namespace zandrop::win32 {

class ProgressBar {
 public:
  // Made hidden, as a child of parent with the given control ID.
  ProgressBar(HWND parent, int id, HFONT font);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar();

  HWND handle() const noexcept { return bar_; }
  void setFont(HFONT font);
  void show(const RunProgress& progress, const std::string& text);

 private:
  static LRESULT CALLBACK barProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  void paint(HDC dc) const;

  HWND bar_ = nullptr;
  HFONT font_;
};

}  // namespace zandrop::win32
