// The main window as the user sees it: every control of the session's layout
// made by its kind, with its text, font and tool tip, scaled by the
// monitor's DPI and placed by the layout for the window's size.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string_view>

#include "platform/windows_text.h"
#include "session/window_controls.h"
#include "session/window_texts.h"
#include "win32/control_text.h"
#include "win32/main_window.h"

namespace zandrop::win32 {

namespace {

// The sound buttons show pictures of their own, at this size in logical
// pixels; their tool tips say what they do.
constexpr int kMediaIconSize = 16;
constexpr std::array<std::pair<Control, MediaPicture>, 3> kMediaPictures{
    {{Control::PlayButton, MediaPicture::Play},
     {Control::StopCurrentButton, MediaPicture::StopCurrent},
     {Control::StopAllButton, MediaPicture::StopAll}}};

// The tool tips break their lines where their texts do, and the tip of the
// status line is at most this wide in logical pixels.
constexpr int kToolTipWidth = 600;

struct WindowClass {
  const wchar_t* name;
  DWORD style;
  DWORD extendedStyle;
};

// How each kind of control is made; the list and the progress bar are made
// by objects of their own.
WindowClass classOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Line:  // one line, ended in "…" when cut; SS_NOTIFY for its tool tip
      return {WC_STATICW, SS_LEFT | SS_ENDELLIPSIS | SS_NOPREFIX | SS_NOTIFY, 0};
    case ControlKind::Caption:
      return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::PathBox:  // shown, never typed into: a flat border
      return {WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0};
    case ControlKind::MediaButton:
      return {WC_BUTTONW, BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 0};
    case ControlKind::CheckBox:
      return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case ControlKind::TextBox:
      return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::Button:
    default:
      return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
  }
}

OwnedFont makeFont(int height, int weight) {
  return OwnedFont(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg 2"));
}

// Tool tips break their lines at "\r\n".
std::wstring tipText(std::string_view text) {
  std::wstring tip;
  for (const wchar_t c : platform::wideFromUtf8(text)) {
    if (c == L'\n') tip += L'\r';
    tip += c;
  }
  return tip;
}

// The size of a text drawn in the control's font, one line per "\n".
SIZE textSize(HWND control, HFONT font) {
  const std::wstring text = windowText(control);
  const WindowDc dc(control, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  SIZE size{0, 0};
  std::wstring_view rest = text;
  for (;;) {
    const std::size_t end = rest.find(L'\n');
    const std::wstring_view line = rest.substr(0, end);
    SIZE lineSize{};
    GetTextExtentPoint32W(dc.get(), line.data(), static_cast<int>(line.size()), &lineSize);
    size.cx = std::max(size.cx, lineSize.cx);
    size.cy += metrics.tmHeight;
    if (end == std::wstring_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return size;
}

std::size_t pictureIndex(Control role) {
  for (std::size_t i = 0; i < kMediaPictures.size(); ++i)
    if (kMediaPictures[i].first == role) return i;
  return 0;
}

}  // namespace

void MainWindow::makeFonts(int dpi) {
  dpi_ = dpi;
  // The dialog font at 8 points, in the DPI's pixels.
  const int height = -MulDiv(8, dpi, 72);
  dialogFont_ = makeFont(height, FW_NORMAL);
  boldFont_ = makeFont(height, FW_BOLD);
  for (std::size_t i = 0; i < kMediaPictures.size(); ++i)
    mediaIcons_[i] =
        makeMediaIcon(kMediaPictures[i].second, scaled(kMediaIconSize), GetSysColor(COLOR_BTNTEXT));
}

HFONT MainWindow::controlFont(Control role) const {
  return controlPlace(role).bold ? boldFont_.get() : dialogFont_.get();
}

void MainWindow::buildControls() {
  for (const ControlPlace& place : windowLayout())
    controls_[static_cast<int>(place.control)] = makeControl(place);
  // Where the focus was as Cancel took it: Cancel reports that one.
  SetWindowSubclass(control(Control::CancelButton), &MainWindow::cancelProcedure, 0,
                    reinterpret_cast<DWORD_PTR>(this));
  buildToolTips();
  setTabOrder();
}

HWND MainWindow::makeControl(const ControlPlace& place) {
  const Control role = place.control;
  const int id = controlId(role);
  switch (place.kind) {
    case ControlKind::EntryList:
      entryList_ = std::make_unique<EntryList>(
          window_, id, dialogFont_.get(), dpi_,
          EntryList::Hooks{[this] { session_.selectionChanged(); },
                           [this] { session_.run(Command::Activate); },
                           [this](Command command) { session_.run(command); }});
      return entryList_->handle();
    case ControlKind::ProgressBar:
      progressBar_ = std::make_unique<ProgressBar>(window_, id, dialogFont_.get());
      return progressBar_->handle();
    default:
      break;
  }
  const WindowClass made = classOf(place.kind);
  const std::wstring text = platform::wideFromUtf8(
      place.kind == ControlKind::TextBox ? session_.extension() : controlCaption(role));
  // Shown as the window first is: the controls of a running command are not.
  const DWORD visible = ControlStates{}.shown(role) ? WS_VISIBLE : 0;
  HWND handle = CreateWindowExW(made.extendedStyle, made.name, text.c_str(),
                                WS_CHILD | WS_CLIPSIBLINGS | visible | made.style, 0, 0, 0, 0,
                                window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont(role)), FALSE);
  if (place.kind == ControlKind::MediaButton)
    SendMessageW(handle, BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(mediaIcons_[pictureIndex(role)].get()));
  return handle;
}

void MainWindow::buildToolTips() {
  toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  SendMessageW(toolTips_, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_.get()), FALSE);
  SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, scaled(kToolTipWidth));
  const auto addTool = [this](Control role, wchar_t* text) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control(role));
    tool.lpszText = text;  // copied by the tool tip control
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  };
  for (const ControlPlace& place : windowLayout()) {
    const std::string_view tip = controlToolTip(place.control);
    if (tip.empty()) continue;
    std::wstring text = tipText(tip);
    addTool(place.control, text.data());
  }
  // The status line's full text, asked for as the tip shows: while it is
  // cut short.
  addTool(Control::StatusLabel, LPSTR_TEXTCALLBACKW);
}

void MainWindow::setTabOrder() {
  // Tab follows the order of the controls among their siblings.
  const std::span<const Control> order = tabOrder();
  for (std::size_t i = 1; i < order.size(); ++i)
    SetWindowPos(control(order[i]), control(order[i - 1]), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::applyFonts() {
  for (const ControlPlace& place : windowLayout()) {
    HWND handle = control(place.control);
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont(place.control)), FALSE);
    if (place.kind == ControlKind::MediaButton)
      SendMessageW(handle, BM_SETIMAGE, IMAGE_ICON,
                   reinterpret_cast<LPARAM>(mediaIcons_[pictureIndex(place.control)].get()));
  }
  entryList_->applyScale(dialogFont_.get(), dpi_);
  progressBar_->setFont(dialogFont_.get());
  SendMessageW(toolTips_, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_.get()), FALSE);
  SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, scaled(kToolTipWidth));
  layOutControls();
  InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::layOutControls() {
  RECT client{};
  GetClientRect(window_, &client);
  const ScreenSize logicalSize{MulDiv(client.right, 96, dpi_), MulDiv(client.bottom, 96, dpi_)};
  HDWP moves = BeginDeferWindowPos(kControlCount);
  for (const ControlPlace& place : windowLayout()) {
    const ScreenRect rect = placeAt(place, logicalSize);
    HWND handle = control(place.control);
    const int left = scaled(rect.x);
    const int top = scaled(rect.y);
    SIZE size{scaled(rect.x + rect.width) - left, scaled(rect.y + rect.height) - top};
    if (place.sizedToText) size = textSize(handle, controlFont(place.control));
    if (moves != nullptr)
      moves = DeferWindowPos(moves, handle, nullptr, left, top, size.cx, size.cy,
                             SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
}

}  // namespace zandrop::win32
