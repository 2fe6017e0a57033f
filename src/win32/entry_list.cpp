#include "win32/entry_list.h"

#include <commctrl.h>

#include <array>
#include <string>

#include "platform/windows_text.h"

namespace zandrop::win32 {

namespace {

// Logical pixels between a cell's text and the cell's edges: the cells are
// narrow for what they show (ten digits and a sign in 70 pixels).
constexpr int kCellMargin = 2;
constexpr int kCaptionMargin = 3;

constexpr std::array<int, EntryList::kColumnCount> kColumnWidths{30, 65, 77, 70, 35};
constexpr std::array<const wchar_t*, EntryList::kColumnCount> kCaptions{
    L"ID", L"Offset", L"Size (in bytes)", L"Orignial size", L"type"};

}  // namespace

EntryList::EntryList(HWND parent, int id) {
  // LVS_NOSORTHEADER: the headers do not react to clicks; the list is never sorted.
  list_ =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                          LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                      0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      GetModuleHandleW(nullptr), nullptr);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (int column = 0; column < kColumnCount; ++column) {
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    header.fmt = LVCFMT_LEFT;
    header.cx = kColumnWidths[column];
    header.pszText = const_cast<wchar_t*>(kCaptions[column]);
    ListView_InsertColumn(list_, column, &header);
  }
  HWND captions = ListView_GetHeader(list_);
  for (int column = 0; column < kColumnCount; ++column) {
    HDITEMW caption{};
    caption.mask = HDI_FORMAT;
    Header_GetItem(captions, column, &caption);
    caption.fmt |= HDF_OWNERDRAW;
    Header_SetItem(captions, column, &caption);
  }
  SetWindowSubclass(list_, &EntryList::listProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK EntryList::listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
  if (message == WM_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item.CtlType == ODT_HEADER) {
      reinterpret_cast<const EntryList*>(self)->drawCaption(item);
      return TRUE;
    }
  } else if (message == WM_GETDLGCODE && lParam != 0) {
    // The list takes Return itself, as its row activation, instead of the
    // dialog manager turning it into IDOK for the window.
    const auto& key = *reinterpret_cast<const MSG*>(lParam);
    if (key.message == WM_KEYDOWN && key.wParam == VK_RETURN) {
      return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTALLKEYS;
    }
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(list, &EntryList::listProcedure, 0);
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

void EntryList::drawCaption(const DRAWITEMSTRUCT& item) const {
  const int column = static_cast<int>(item.itemID);
  if (column < 0 || column >= kColumnCount) return;
  HDC dc = item.hDC;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const HGDIOBJ oldFont = SelectObject(dc, font_);
  const int margin = MulDiv(kCaptionMargin, dpi_, 96);
  RECT room{item.rcItem.left + margin, item.rcItem.top, item.rcItem.right - margin,
            item.rcItem.bottom};
  DrawTextW(dc, kCaptions[column], -1, &room, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, oldFont);
}

int EntryList::captionRoom(int column) const {
  return ListView_GetColumnWidth(list_, column) - 2 * MulDiv(kCaptionMargin, dpi_, 96);
}

void EntryList::applyScale(HFONT font, int dpi) {
  font_ = font;
  dpi_ = dpi;
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (int column = 0; column < kColumnCount; ++column)
    ListView_SetColumnWidth(list_, column, MulDiv(kColumnWidths[column], dpi, 96));
}

void EntryList::clear() {
  // Deselecting goes row by row in some list views: only when there is a
  // selection to clear.
  if (selectedCount() > 0) ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  rows_.clear();
  ListView_SetItemCountEx(list_, 0, 0);
  selectionChanged();
}

void EntryList::append(std::span<const ListedEntry> rows) {
  if (rows.empty()) return;
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  ListView_SetItemCountEx(list_, static_cast<int>(rows_.size()), LVSICF_NOSCROLL);
  selectionChanged();
}

bool EntryList::rowSelected(std::size_t row) const {
  if (!selectionKnown_) {
    selected_.assign(rows_.size(), false);
    for (int next = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
         next >= 0 && static_cast<std::size_t>(next) < selected_.size();
         next = ListView_GetNextItem(list_, next, LVNI_SELECTED))
      selected_[static_cast<std::size_t>(next)] = true;
    selectionKnown_ = true;
  }
  return row < selected_.size() && selected_[row];
}

std::size_t EntryList::selectedCount() const {
  return static_cast<std::size_t>(ListView_GetSelectedCount(list_));
}

void EntryList::selectOnly(std::size_t row) {
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  const int index = static_cast<int>(row);
  ListView_SetItemState(list_, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetSelectionMark(list_, index);
  ListView_EnsureVisible(list_, index, FALSE);
  selectionChanged();
}

int EntryList::focusedRow() const { return ListView_GetNextItem(list_, -1, LVNI_FOCUSED); }

std::wstring EntryList::cellText(std::size_t row, const ListedEntry& entry, int column) {
  switch (column) {
    case 0:
      return platform::wideFromUtf8(rowId(row, entry));
    case 1:
      return std::to_wstring(entry.offset);
    case 2:
      return std::to_wstring(entry.header.storedSize);
    case 3:
      return std::to_wstring(entry.header.originalSize);
    case 4:
      return std::to_wstring(entry.header.entryType);
    default:
      return {};
  }
}

std::wstring EntryList::cellText(std::size_t row, int column) const {
  return row < rows_.size() ? cellText(row, rows_[row], column) : std::wstring();
}

const wchar_t* EntryList::columnCaption(int column) { return kCaptions.at(column); }

int EntryList::textRoom(int column) const {
  return ListView_GetColumnWidth(list_, column) - 2 * MulDiv(kCellMargin, dpi_, 96);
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
  const int margin = MulDiv(kCellMargin, dpi_, 96);
  int left = item.rcItem.left;
  for (int column = 0; column < kColumnCount; ++column) {
    const int width = ListView_GetColumnWidth(list_, column);
    RECT cell{left + margin, item.rcItem.top, left + width - margin, item.rcItem.bottom};
    const std::wstring value = cellText(row, rows_[row], column);
    DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &cell,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    left += width;
  }
  SelectObject(dc, oldFont);
  if ((item.itemState & ODS_FOCUS) && focused) DrawFocusRect(dc, &item.rcItem);
}

}  // namespace zandrop::win32
