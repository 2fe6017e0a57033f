#include "win32/entry_list.h"

#include <commctrl.h>

#include <string_view>

#include "platform/windows_text.h"

namespace zandrop::win32 {

namespace {

// The command IDs of the context menu's items, by their place in the table.
constexpr int kFirstMenuId = 1000;

// The key Ctrl+A types as a character, which the list would search for.
constexpr WPARAM kCtrlA = 1;

bool controlOnly() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; }

// The key of a shortcut written "Ctrl+" and a letter or digit; nothing for
// any other.
std::optional<WPARAM> ctrlKey(std::string_view shortcut) {
  constexpr std::string_view kCtrl = "Ctrl+";
  if (!shortcut.starts_with(kCtrl) || shortcut.size() != kCtrl.size() + 1) return std::nullopt;
  const char key = shortcut.back();
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<WPARAM>(key);
  return std::nullopt;
}

}  // namespace

std::optional<Command> menuShortcutCommand(WPARAM virtualKey) {
  // Ctrl+Shift+Z is another key.
  if (!controlOnly() || GetKeyState(VK_SHIFT) < 0) return std::nullopt;
  for (const MenuItem& item : entryMenu())
    if (ctrlKey(item.shortcut) == virtualKey) return item.command;
  return std::nullopt;
}

EntryList::EntryList(HWND parent, int id, HFONT font, int dpi, Hooks hooks)
    : font_(font), dpi_(dpi), hooks_(std::move(hooks)) {
  // LVS_NOSORTHEADER: the captions do not react to clicks; the list is never
  // sorted.
  list_ =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                          LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                      0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      GetModuleHandleW(nullptr), nullptr);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SetWindowSubclass(list_, &EntryList::listProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  buildColumns();
  buildMenu();
}

EntryList::~EntryList() {
  if (list_ != nullptr) RemoveWindowSubclass(list_, &EntryList::listProcedure, 0);
}

void EntryList::buildColumns() {
  const std::span<const EntryColumn> columns = entryColumns();
  for (int column = 0; column < kEntryColumnCount; ++column) {
    std::wstring caption = platform::wideFromUtf8(columns[column].caption);
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    header.fmt = LVCFMT_LEFT;
    header.cx = scaled(columns[column].leastWidth);
    header.pszText = caption.data();  // copied by the list
    ListView_InsertColumn(list_, column, &header);
  }
  // The captions are drawn here too, with narrow margins: the header's own
  // would cut them short in their least widths.
  HWND captions = ListView_GetHeader(list_);
  for (int column = 0; column < kEntryColumnCount; ++column) {
    HDITEMW caption{};
    caption.mask = HDI_FORMAT;
    Header_GetItem(captions, column, &caption);
    caption.fmt |= HDF_OWNERDRAW;
    Header_SetItem(captions, column, &caption);
  }
}

void EntryList::buildMenu() {
  menu_.reset(CreatePopupMenu());
  const std::span<const MenuItem> items = entryMenu();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].separatorBefore) AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
    // "&" would mark the next letter as the item's key; the shortcut is
    // shown after a tab, at the menu's right edge.
    std::wstring caption;
    for (const wchar_t c : platform::wideFromUtf8(items[i].caption))
      caption += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
    if (!items[i].shortcut.empty()) caption += L'\t' + platform::wideFromUtf8(items[i].shortcut);
    AppendMenuW(menu_.get(), MF_STRING | MF_GRAYED, kFirstMenuId + i, caption.c_str());
  }
}

void EntryList::enableMenuItem(Command command, bool enabled) {
  const std::span<const MenuItem> items = entryMenu();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].command == command)
      EnableMenuItem(menu_.get(), kFirstMenuId + static_cast<UINT>(i),
                     MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

LRESULT CALLBACK EntryList::listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR data) {
  auto& self = *reinterpret_cast<EntryList*>(data);
  switch (message) {
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlType != ODT_HEADER) break;
      self.drawCaption(item);
      return TRUE;
    }
    case WM_GETDLGCODE:
      // The list takes Return itself, as its row activation, instead of the
      // dialog manager turning it into IDOK for the window.
      if (lParam != 0) {
        const auto& key = *reinterpret_cast<const MSG*>(lParam);
        if (key.message == WM_KEYDOWN && key.wParam == VK_RETURN)
          return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTALLKEYS;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == 'A' && controlOnly()) {
        self.selectAll();
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == kCtrlA) return 0;
      break;
    case WM_COMMAND: {
      // An item of the context menu, posted once the menu has closed.
      const int index = LOWORD(wParam) - kFirstMenuId;
      if (lParam != 0 || index < 0 || index >= static_cast<int>(entryMenu().size())) break;
      if (self.hooks_.menuChosen) self.hooks_.menuChosen(entryMenu()[index].command);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      // A list that grows while scrolled to its end scrolls back to fill
      // the room, and only the room it gained is drawn: the rows it showed
      // would stay where they were, beside their moved copies. Once it has
      // scrolled, the whole list is drawn again, once.
      const POINT before = self.scrollPosition();
      const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
      const POINT after = self.scrollPosition();
      if (after.x != before.x || after.y != before.y) InvalidateRect(list, nullptr, TRUE);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(list, &EntryList::listProcedure, 0);
      self.list_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

POINT EntryList::scrollPosition() const {
  return {GetScrollPos(list_, SB_HORZ), GetScrollPos(list_, SB_VERT)};
}

void EntryList::showMenu(LPARAM where) {
  POINT at{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  if (where == -1) {
    // The menu key or Shift+F10: the menu opens at the focused row.
    RECT row{};
    const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
    if (focused < 0 || !ListView_GetItemRect(list_, focused, &row, LVIR_LABEL)) row = RECT{};
    at = {row.left, row.bottom};
    ClientToScreen(list_, &at);
  }
  // Without TPM_RETURNCMD the chosen item is posted to the list as
  // WM_COMMAND, so its command runs after the menu's own loop has ended.
  TrackPopupMenuEx(menu_.get(), TPM_RIGHTBUTTON, at.x, at.y, list_, nullptr);
}

LRESULT EntryList::notify(const NMHDR& header) {
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      // Row -1 stands for every row.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      const bool selection =
          change.iItem < 0 || ((change.uNewState ^ change.uOldState) & LVIS_SELECTED);
      if ((change.uChanged & LVIF_STATE) && selection) {
        forgetSelection();
        if (hooks_.selectionChanged) hooks_.selectionChanged();
      }
      return 0;
    }
    case LVN_ODSTATECHANGED:
      forgetSelection();
      if (hooks_.selectionChanged) hooks_.selectionChanged();
      return 0;
    case LVN_ITEMACTIVATE:
      if (hooks_.activated) hooks_.activated();
      return 0;
    case LVN_GETDISPINFOW: {
      // The texts of cells asked for by others than the drawing: the
      // keyboard's search, accessibility, LVM_GETITEMTEXT.
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      const auto row = static_cast<std::size_t>(info.item.iItem);
      if ((info.item.mask & LVIF_TEXT) && info.item.pszText != nullptr &&
          info.item.cchTextMax > 0 && row < rows_.size()) {
        const std::wstring text =
            platform::wideFromUtf8(cellText(row, rows_[row], info.item.iSubItem));
        lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
      }
      return 0;
    }
    default:
      return 0;
  }
}

void EntryList::clear() {
  // Deselecting goes row by row in some list views: only when there is a
  // selection to clear.
  if (selectedCount() > 0) ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  rows_.clear();
  longest_ = {};
  ListView_SetItemCountEx(list_, 0, 0);
  forgetSelection();
  fitColumns();
}

void EntryList::append(std::span<const ListedEntry> rows) {
  if (rows.empty()) return;
  keepLonger(longest_, longestCellTexts(rows, rows_.size()));
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  ListView_SetItemCountEx(list_, static_cast<int>(rows_.size()), LVSICF_NOSCROLL);
  forgetSelection();
  fitColumns();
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
  forgetSelection();
}

void EntryList::selectAll() {
  if (rows_.empty()) return;
  ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
  forgetSelection();
}

}  // namespace zandrop::win32
