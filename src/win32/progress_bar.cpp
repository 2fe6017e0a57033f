/*
 * Wraps a Win32 progress bar so that it carries a text drawn over it. The text is stored as the
 * control's own window text: show sets range, position and text and asks for a repaint, and paint
 * reads them all back from the control. A subclass procedure lets the control draw itself first
 * and then calls paint on the same device context. The procedure holds a raw pointer to the
 * object, so the object has to stay at one address while the subclass is installed.
 */
#include "win32/progress_bar.h"

#include <commctrl.h>

#include <limits>

#include "platform/windows_text.h"
#include "win32/control_text.h"

namespace zandrop::win32 {

namespace {

constexpr UINT kBarText = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;

// The text in one colour, drawn only inside clip.
void drawClipped(HDC dc, const std::wstring& text, RECT room, const RECT& clip, int colour) {
  if (clip.right <= clip.left) return;
  // Saving and restoring undoes both the clip and the colour; without it the second call would
  // intersect its clip with the first one and draw nothing.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  SetTextColor(dc, GetSysColor(colour));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, kBarText);
  RestoreDC(dc, saved);
}

}  // namespace

// The bar is created hidden and without a size. The font is only borrowed, so its owner must pass
// a new one to setFont when replacing it.
ProgressBar::ProgressBar(HWND parent, int id, HFONT font) : font_(font) {
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_CLIPSIBLINGS | PBS_SMOOTH, 0, 0, 0,
                         0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
  SetWindowSubclass(bar_, &ProgressBar::barProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
}

// bar_ is already null if the control was destroyed first, as WM_NCDESTROY clears it.
ProgressBar::~ProgressBar() {
  if (bar_ != nullptr) RemoveWindowSubclass(bar_, &ProgressBar::barProcedure, 0);
}

void ProgressBar::setFont(HFONT font) {
  font_ = font;
  InvalidateRect(bar_, nullptr, TRUE);
}

void ProgressBar::show(const RunProgress& progress, const std::string& text) {
  // The bar counts in int; a run of more files is shown to scale.
  constexpr std::size_t kIntMax = std::numeric_limits<int>::max();
  // Up to 2147483646 the divisor is 1; a total of 3000000000 gives 2, so the range ends at
  // 1500000000 and done is halved as well.
  const std::size_t scale = progress.total / kIntMax + 1;
  SendMessageW(bar_, PBM_SETRANGE32, 0, static_cast<LPARAM>(progress.total / scale));
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(progress.done / scale), 0);
  if (windowTextUtf8(bar_) != text) setWindowText(bar_, text);
  InvalidateRect(bar_, nullptr, FALSE);
}

LRESULT CALLBACK ProgressBar::barProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data) {
  auto& self = *reinterpret_cast<ProgressBar*>(data);
  switch (message) {
    case WM_PAINT: {
      // The bar as it draws itself, then the text on it.
      if (wParam != 0) {
        DefSubclassProc(bar, message, wParam, lParam);
        self.paint(reinterpret_cast<HDC>(wParam));
        return 0;
      }
      // Painting begins here, not in the control, so that the bar and its text share one device
      // context and one update region; the control draws into the context passed in wParam.
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(bar, &paint);
      DefSubclassProc(bar, message, reinterpret_cast<WPARAM>(dc), lParam);
      self.paint(dc);
      EndPaint(bar, &paint);
      return 0;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(bar, &ProgressBar::barProcedure, 0);
      self.bar_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(bar, message, wParam, lParam);
}

void ProgressBar::paint(HDC dc) const {
  const std::wstring text = windowText(bar_);
  if (text.empty()) return;
  RECT room{};
  GetClientRect(bar_, &room);
  const auto low = static_cast<int>(SendMessageW(bar_, PBM_GETRANGE, TRUE, 0));
  const auto high = static_cast<int>(SendMessageW(bar_, PBM_GETRANGE, FALSE, 0));
  // In a bar 200 pixels wide with range 0 to 50, position 10 puts the split 40 pixels from the
  // left. An empty range would divide by zero, so it counts as nothing filled.
  const auto position = static_cast<int>(SendMessageW(bar_, PBM_GETPOS, 0, 0));
  // Over the filled part the text takes the selection's text colour, so it
  // stands out against the bar as against the background beside it.
  const int filled = high > low
                         ? room.left + MulDiv(room.right - room.left, position - low, high - low)
                         : room.left;
  SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  // Both calls centre the text in the same room, so the halves line up and a letter lying across
  // the split changes colour within itself.
  drawClipped(dc, text, room, {room.left, room.top, filled, room.bottom}, COLOR_HIGHLIGHTTEXT);
  drawClipped(dc, text, room, {filled, room.top, room.right, room.bottom}, COLOR_WINDOWTEXT);
  SelectObject(dc, oldFont);
}

}  // namespace zandrop::win32
