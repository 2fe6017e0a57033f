#include "win32/progress_bar.h"

#include <commctrl.h>

#include <limits>

namespace zandrop::win32 {

ProgressBar::ProgressBar(HWND parent, int id) {
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_CLIPSIBLINGS | PBS_SMOOTH, 0, 0, 0,
                         0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void ProgressBar::show(const RunProgress& progress) {
  // The bar counts in int; a run of more files is shown to scale.
  constexpr std::size_t kIntMax = std::numeric_limits<int>::max();
  const std::size_t scale = progress.total / kIntMax + 1;
  SendMessageW(bar_, PBM_SETRANGE32, 0, static_cast<LPARAM>(progress.total / scale));
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(progress.done / scale), 0);
}

}  // namespace zandrop::win32
