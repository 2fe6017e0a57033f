// The entry list's looks: its cells and captions drawn with narrow margins,
// a text too long for its column ended in "…", and the columns as wide as
// their widest value in the list's font at its DPI.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "platform/windows_text.h"
#include "win32/entry_list.h"

namespace zandrop::win32 {

namespace {

// Logical pixels between a text and its cell's edges: the cells are narrow
// for what they show (ten digits and a sign in 70 pixels).
constexpr int kCellMargin = 2;
constexpr int kCaptionMargin = 3;

constexpr UINT kCellText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT | DT_END_ELLIPSIS;

}  // namespace

void EntryList::applyScale(HFONT font, int dpi) {
  font_ = font;
  dpi_ = dpi;
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  fitColumns();
}

void EntryList::fitColumns() {
  const WindowDc dc(list_, font_);
  const std::span<const EntryColumn> columns = entryColumns();
  for (int column = 0; column < kEntryColumnCount; ++column) {
    const std::wstring longest = platform::wideFromUtf8(longest_[column]);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), longest.c_str(), static_cast<int>(longest.size()), &size);
    const int width = std::max(scaled(columns[column].leastWidth),
                               static_cast<int>(size.cx) + 2 * scaled(kCellMargin));
    if (ListView_GetColumnWidth(list_, column) != width)
      ListView_SetColumnWidth(list_, column, width);
  }
}

int EntryList::textRoom(int column) const {
  return ListView_GetColumnWidth(list_, column) - 2 * scaled(kCellMargin);
}

int EntryList::captionRoom(int column) const {
  return ListView_GetColumnWidth(list_, column) - 2 * scaled(kCaptionMargin);
}

void EntryList::drawCaption(const DRAWITEMSTRUCT& item) const {
  const int column = static_cast<int>(item.itemID);
  if (column < 0 || column >= kEntryColumnCount) return;
  HDC dc = item.hDC;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  const int margin = scaled(kCaptionMargin);
  RECT room{item.rcItem.left + margin, item.rcItem.top, item.rcItem.right - margin,
            item.rcItem.bottom};
  const std::wstring caption = platform::wideFromUtf8(entryColumns()[column].caption);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &room, kCellText);
  SelectObject(dc, oldFont);
}

void EntryList::draw(const DRAWITEMSTRUCT& item) const {
  const std::size_t row = item.itemID;
  if (row >= rows_.size()) return;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = GetFocus() == list_;
  // A selection stays visible, in the face colour, while the list has no focus.
  const int background = !selected ? COLOR_WINDOW : focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
  const int text = selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  FillRect(dc, &item.rcItem, GetSysColorBrush(background));
  SetTextColor(dc, GetSysColor(text));
  SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  const int margin = scaled(kCellMargin);
  int left = item.rcItem.left;
  for (int column = 0; column < kEntryColumnCount; ++column) {
    const int width = ListView_GetColumnWidth(list_, column);
    RECT cell{left + margin, item.rcItem.top, left + width - margin, item.rcItem.bottom};
    const std::wstring value = platform::wideFromUtf8(cellText(row, rows_[row], column));
    DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &cell, kCellText);
    left += width;
  }
  SelectObject(dc, oldFont);
  if ((item.itemState & ODS_FOCUS) && focused) DrawFocusRect(dc, &item.rcItem);
}

}  // namespace zandrop::win32
