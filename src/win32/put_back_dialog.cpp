#include "win32/put_back_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/windows_text.h"
#include "win32/gdi_handles.h"

namespace zandrop::win32 {

namespace {

// Places in logical pixels, scaled by the DPI: the margins and gaps of the
// system's own boxes, its buttons' least size, and how wide the box may grow
// to show its longest line before the lists scroll across.
constexpr int kMargin = 11;
constexpr int kGap = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonPadding = 10;
constexpr int kLeastWidth = 360;
constexpr int kMostWidth = 960;
// A line's room in a list beside its text: the margins of the cell, and the
// check box or warning sign of the lists that have them.
constexpr int kCellPadding = 12;
constexpr int kMarkRoom = 20;
// How many lines each list shows before it scrolls.
constexpr int kGoingBackRows = 8;
constexpr int kOtherRows = 5;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

std::wstring wide(std::string_view text) { return platform::wideFromUtf8(text); }

class PutBackDialog {
 public:
  PutBackDialog(const PutBackBox& box, HFONT font, int dpi) : box_(box), font_(font), dpi_(dpi) {}

  std::optional<std::vector<bool>> run(HWND owner);

 private:
  struct List {
    int id;
    const std::vector<std::string>* lines;
    bool checkBoxes;
    bool warning;  // each line marked with the system's warning sign
    int shownRows;
    HWND handle = nullptr;
  };

  static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void build();
  HWND makeControl(const wchar_t* windowClass, DWORD style, int id, const std::wstring& text,
                   DWORD extendedStyle = 0);
  HWND makeList(List& list);
  void layOut();
  void placeOverOwner(SIZE client);
  // The height of a text wrapped to width, in the box's font.
  int wrappedHeight(const std::string& text, int width) const;
  int textWidth(const std::string& text) const;
  // The widest the box's lists may be: kMostWidth, and no wider than the
  // work area of the owner's monitor.
  int mostWidth() const;
  void focusFirst();
  std::vector<bool> ticks() const;
  int scaled(int logical) const noexcept { return MulDiv(logical, dpi_, 96); }

  const PutBackBox& box_;
  HFONT font_;
  int dpi_;
  HWND dialog_ = nullptr;
  std::vector<List> lists_;
  std::vector<bool> ticked_;
};

std::optional<std::vector<bool>> PutBackDialog::run(HWND owner) {
  // An empty template, DWORD-aligned: no menu, the dialog class, no title
  // and no controls. Every control is made and placed in WM_INITDIALOG, in
  // the main window's font at its DPI.
  std::vector<DWORD> memory((sizeof(DLGTEMPLATE) + 3 * sizeof(WORD)) / sizeof(DWORD) + 1, 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(memory.data());
  header->style = kDialogStyle;
  const INT_PTR answer =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), header, owner, &PutBackDialog::procedure,
                              reinterpret_cast<LPARAM>(this));
  if (answer != IDOK) return std::nullopt;
  return ticked_;
}

INT_PTR CALLBACK PutBackDialog::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto& self = *reinterpret_cast<PutBackDialog*>(lParam);
    self.dialog_ = dialog;
    self.build();
    self.layOut();
    self.focusFirst();
    return FALSE;  // the focus is set
  }
  auto* self = reinterpret_cast<PutBackDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      // Return reaches here also while Put back is off.
      if (!self->box_.canAccept) return TRUE;
      self->ticked_ = self->ticks();
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

HWND PutBackDialog::makeControl(const wchar_t* windowClass, DWORD style, int id,
                                const std::wstring& text, DWORD extendedStyle) {
  HWND control = CreateWindowExW(
      extendedStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

HWND PutBackDialog::makeList(List& list) {
  list.handle =
      makeControl(WC_LISTVIEWW,
                  WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                  list.id, L"", WS_EX_CLIENTEDGE);
  // Before the lines go in, so that each gets an empty check box.
  ListView_SetExtendedListViewStyle(
      list.handle, LVS_EX_FULLROWSELECT | (list.checkBoxes ? LVS_EX_CHECKBOXES : 0));
  if (list.warning) {
    // The list destroys its small image list with itself.
    const int size = GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi_));
    HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 0);
    // The system's own icon, shared: it is not destroyed here.
    const auto warning =
        static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, size, size, LR_SHARED));
    if (warning != nullptr) ImageList_AddIcon(images, warning);
    ListView_SetImageList(list.handle, images, LVSIL_SMALL);
  }
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  ListView_InsertColumn(list.handle, 0, &column);
  for (std::size_t i = 0; i < list.lines->size(); ++i) {
    std::wstring text = wide((*list.lines)[i]);
    LVITEMW item{};
    item.mask = LVIF_TEXT | (list.warning ? LVIF_IMAGE : 0);
    item.iItem = static_cast<int>(i);
    item.pszText = text.data();  // copied by the list
    ListView_InsertItem(list.handle, &item);
  }
  return list.handle;
}

void PutBackDialog::build() {
  SetWindowTextW(dialog_, wide(box_.title).c_str());
  makeControl(WC_STATICW, SS_LEFT | SS_NOPREFIX, kPutBackSummaryId, wide(box_.summary));
  // In the order Tab visits them, top down.
  const List all[] = {{kPutBackGoingBackId, &box_.goingBack, false, false, kGoingBackRows},
                      {kPutBackConfirmableId, &box_.confirmable, true, false, kOtherRows},
                      {kPutBackRefusedId, &box_.refused, false, true, kOtherRows}};
  for (const List& list : all)
    if (!list.lines->empty()) makeList(lists_.emplace_back(list));
  if (!box_.note.empty())
    makeControl(WC_STATICW, SS_LEFT | SS_NOPREFIX, kPutBackNoteId, wide(box_.note));
  HWND accept = makeControl(WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON, kPutBackAcceptId,
                            wide(box_.acceptCaption));
  EnableWindow(accept, box_.canAccept ? TRUE : FALSE);
  makeControl(WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, kPutBackCancelId, wide(box_.cancelCaption));
  SendMessageW(dialog_, DM_SETDEFID, kPutBackAcceptId, 0);
}

int PutBackDialog::wrappedHeight(const std::string& text, int width) const {
  const std::wstring shown = wide(text);
  const WindowDc dc(dialog_, font_);
  RECT room{0, 0, width, 0};
  DrawTextW(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &room,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return room.bottom;
}

int PutBackDialog::textWidth(const std::string& text) const {
  const std::wstring shown = wide(text);
  const WindowDc dc(dialog_, font_);
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &size);
  return size.cx;
}

int PutBackDialog::mostWidth() const {
  HWND owner = GetWindow(dialog_, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : dialog_, MONITOR_DEFAULTTONEAREST),
                  &monitor);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectExForDpi(&frame, kDialogStyle, FALSE, 0, static_cast<UINT>(dpi_));
  const int workWidth = static_cast<int>(monitor.rcWork.right - monitor.rcWork.left);
  const int frameWidth = static_cast<int>(frame.right - frame.left);
  return std::min(scaled(kMostWidth), workWidth - 2 * scaled(kMargin) - frameWidth);
}

void PutBackDialog::layOut() {
  const int edges = 2 * GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi_));
  const int scrollBar = GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(dpi_));
  // As wide as the longest line needs, within the box's bounds: longer
  // lines scroll across in their list.
  int widest = 0;
  for (const List& list : lists_)
    for (const std::string& line : *list.lines)
      widest = std::max(widest, textWidth(line) + scaled(kCellPadding) +
                                    (list.checkBoxes || list.warning ? scaled(kMarkRoom) : 0));
  const int width = std::clamp(widest + edges + scrollBar, scaled(kLeastWidth),
                               std::max(scaled(kLeastWidth), mostWidth()));

  const auto place = [this](int id, int x, int y, int w, int h) {
    SetWindowPos(GetDlgItem(dialog_, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const int left = scaled(kMargin);
  int y = scaled(kMargin);
  const int summaryHeight = wrappedHeight(box_.summary, width);
  place(kPutBackSummaryId, left, y, width, summaryHeight);
  y += summaryHeight + scaled(kGap);
  for (const List& list : lists_) {
    // A list reports its rows' height once it has a size.
    place(list.id, left, y, width, scaled(kMostWidth));
    RECT row{};
    ListView_GetItemRect(list.handle, 0, &row, LVIR_BOUNDS);
    const int rows = std::min(static_cast<int>(list.lines->size()), list.shownRows);
    int height = rows * (row.bottom - row.top) + edges;
    // A list whose lines are wider than it shows them on a scroll bar of their own.
    const bool scrollsDown = static_cast<int>(list.lines->size()) > list.shownRows;
    ListView_SetColumnWidth(list.handle, 0, LVSCW_AUTOSIZE);
    const int room = width - edges - (scrollsDown ? scrollBar : 0);
    if (ListView_GetColumnWidth(list.handle, 0) < room)
      ListView_SetColumnWidth(list.handle, 0, room);
    else
      height += GetSystemMetricsForDpi(SM_CYHSCROLL, static_cast<UINT>(dpi_));
    place(list.id, left, y, width, height);
    y += height + scaled(kGap);
  }
  if (!box_.note.empty()) {
    const int noteHeight = wrappedHeight(box_.note, width);
    place(kPutBackNoteId, left, y, width, noteHeight);
    y += noteHeight + scaled(kGap);
  }
  // The buttons at the bottom right, Put back before Cancel.
  y += scaled(kGap);
  const int buttonWidth =
      std::max({scaled(kButtonWidth), textWidth(box_.acceptCaption) + 2 * scaled(kButtonPadding),
                textWidth(box_.cancelCaption) + 2 * scaled(kButtonPadding)});
  const int buttonHeight = scaled(kButtonHeight);
  const int cancelLeft = left + width - buttonWidth;
  place(kPutBackCancelId, cancelLeft, y, buttonWidth, buttonHeight);
  place(kPutBackAcceptId, cancelLeft - scaled(kGap) - buttonWidth, y, buttonWidth, buttonHeight);
  placeOverOwner({left + width + scaled(kMargin), y + buttonHeight + scaled(kMargin)});
}

void PutBackDialog::placeOverOwner(SIZE client) {
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectExForDpi(&frame, kDialogStyle, FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)),
                           static_cast<UINT>(dpi_));
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  // Centred over the main window, and wholly on its monitor's work area.
  HWND owner = GetWindow(dialog_, GW_OWNER);
  RECT over{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : dialog_, MONITOR_DEFAULTTONEAREST),
                  &monitor);
  if (owner == nullptr || !GetWindowRect(owner, &over)) over = monitor.rcWork;
  const RECT& work = monitor.rcWork;
  const int x = std::clamp((over.left + over.right - frameWidth) / 2, work.left,
                           std::max(work.left, work.right - frameWidth));
  const int y = std::clamp((over.top + over.bottom - frameHeight) / 2, work.top,
                           std::max(work.top, work.bottom - frameHeight));
  SetWindowPos(dialog_, nullptr, x, y, frameWidth, frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PutBackDialog::focusFirst() {
  // The lines that wait for a tick, with the first of them focused so that
  // Space ticks it; else the default button.
  HWND confirmable = GetDlgItem(dialog_, kPutBackConfirmableId);
  if (confirmable != nullptr) {
    ListView_SetItemState(confirmable, 0, LVIS_FOCUSED | LVIS_SELECTED,
                          LVIS_FOCUSED | LVIS_SELECTED);
    SetFocus(confirmable);
    return;
  }
  SetFocus(GetDlgItem(dialog_, box_.canAccept ? kPutBackAcceptId : kPutBackCancelId));
}

std::vector<bool> PutBackDialog::ticks() const {
  std::vector<bool> ticked(box_.confirmable.size(), false);
  HWND confirmable = GetDlgItem(dialog_, kPutBackConfirmableId);
  for (std::size_t i = 0; confirmable != nullptr && i < ticked.size(); ++i)
    ticked[i] = ListView_GetCheckState(confirmable, static_cast<int>(i)) != FALSE;
  return ticked;
}

}  // namespace

std::optional<std::vector<bool>> showPutBackDialog(HWND owner, const PutBackBox& box, HFONT font,
                                                   int dpi) {
  PutBackDialog dialog(box, font, dpi);
  return dialog.run(owner);
}

}  // namespace zandrop::win32
