// The main window as the user sees it: every control with its text, font and
// start state, scaled by the monitor's DPI and placed by the window's layout
// (session/window_layout.h) for the window's size.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string_view>

#include "platform/windows_text.h"
#include "session/window_texts.h"
#include "win32/control_text.h"
#include "win32/main_window.h"
#include "win32/media_icons.h"

namespace zandrop::win32 {

namespace {

// The sound buttons show pictures of their own, at this size in logical
// pixels; their tool tips say what they do.
constexpr int kMediaIconSize = 16;
struct MediaButton {
  Control control;
  MediaPicture picture;
};
constexpr std::array<MediaButton, 3> kMediaButtons{
    {{Control::PlayButton, MediaPicture::Play},
     {Control::StopCurrentButton, MediaPicture::StopCurrent},
     {Control::StopAllButton, MediaPicture::StopAll}}};

// The order Tab moves in; the disabled path boxes and the hidden Cancel are
// skipped while they are so.
constexpr std::array kTabOrder{
    Control::SelectFileButton,   Control::ArchivePathEdit,  Control::ExtractAllButton,
    Control::OutputFolderButton, Control::OutputFolderEdit, Control::ExtractSelectedButton,
    Control::EntryView,          Control::PlayButton,       Control::StopCurrentButton,
    Control::StopAllButton,      Control::RipperModeBox,    Control::UnpackBox,
    Control::CancelButton,       Control::ExtensionEdit,    Control::RunFileButton};

struct ControlKind {
  const wchar_t* className;
  DWORD style;
  DWORD extendedStyle;
};

ControlKind kindOf(Control control) {
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  switch (control) {
    case Control::StatusLabel:
    case Control::EntryCountLabel:  // a fixed width: longer text is cut off
      return {WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case Control::EntryCountCaption:
    case Control::StatusCaption:
    case Control::ExtensionCaption:
      return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
    case Control::ArchivePathEdit:
    case Control::OutputFolderEdit:  // shown, never typed into: a flat border
      return {WC_EDITW, ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED, 0};
    case Control::ExtensionEdit:
      return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case Control::RipperModeBox:
    case Control::UnpackBox:
      return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case Control::PlayButton:
    case Control::StopCurrentButton:
    case Control::StopAllButton:
      return {WC_BUTTONW, kButton | BS_ICON, 0};
    default:
      return {WC_BUTTONW, kButton, 0};
  }
}

std::wstring captionOf(Control control) { return platform::wideFromUtf8(controlCaption(control)); }

OwnedFont makeFont(int height, int weight, const wchar_t* face, BYTE charset) {
  return OwnedFont(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, charset,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, face));
}

// The size of a text drawn in the control's font, one line per "\n".
SIZE textSize(HWND control, HFONT font) {
  const std::wstring text = windowText(control);
  HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE size{0, 0};
  std::wstring_view rest = text;
  for (;;) {
    const std::size_t end = rest.find(L'\n');
    const std::wstring_view line = rest.substr(0, end);
    SIZE lineSize{};
    GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &lineSize);
    size.cx = std::max(size.cx, lineSize.cx);
    size.cy += metrics.tmHeight;
    if (end == std::wstring_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size;
}

}  // namespace

void MainWindow::buildControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const ControlPlace& place : windowLayout()) {
    const int index = static_cast<int>(place.control);
    if (place.control == Control::EntryView) {
      entryList_ = std::make_unique<EntryList>(window_, controlId(place.control));
      controls_[index] = entryList_->handle();
      continue;
    }
    const ControlKind kind = kindOf(place.control);
    std::wstring text = captionOf(place.control);
    if (place.control == Control::ExtensionEdit)
      text = platform::wideFromUtf8(session_.extension());
    controls_[index] = CreateWindowExW(
        kind.extendedStyle, kind.className, text.c_str(),
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(place.control))), instance, nullptr);
  }
  ShowWindow(control(Control::CancelButton), SW_HIDE);
  buildToolTips();
  setTabOrder();
}

void MainWindow::buildToolTips() {
  toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // A width limit lets a tip break its lines where its text does.
  SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, 600);
  for (const ControlPlace& place : windowLayout()) {
    const std::string_view tip = controlToolTip(place.control);
    if (tip.empty()) continue;
    std::wstring text = platform::wideFromUtf8(tip);
    for (std::size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 2))
      text.insert(at, 1, L'\r');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control(place.control));
    tool.lpszText = text.data();  // copied by the tool tip control
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void MainWindow::setTabOrder() {
  // Tab follows the order of the controls among their siblings.
  for (std::size_t i = 1; i < kTabOrder.size(); ++i)
    SetWindowPos(control(kTabOrder[i]), control(kTabOrder[i - 1]), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HFONT MainWindow::controlFont(Control role) const {
  return role == Control::RipperModeBox ? boldFont_.get() : dialogFont_.get();
}

void MainWindow::applyDpi(int dpi) {
  dpi_ = dpi;
  // The dialog font at 8 points, in the DPI's pixels.
  const int height = -MulDiv(8, dpi, 72);
  dialogFont_ = makeFont(height, FW_NORMAL, L"MS Shell Dlg 2", DEFAULT_CHARSET);
  boldFont_ = makeFont(height, FW_BOLD, L"MS Shell Dlg 2", DEFAULT_CHARSET);
  for (std::size_t i = 0; i < kMediaButtons.size(); ++i) {
    mediaIcons_[i] =
        makeMediaIcon(kMediaButtons[i].picture, scaled(kMediaIconSize), GetSysColor(COLOR_BTNTEXT));
    SendMessageW(control(kMediaButtons[i].control), BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(mediaIcons_[i].get()));
  }
  for (const ControlPlace& place : windowLayout())
    SendMessageW(control(place.control), WM_SETFONT,
                 reinterpret_cast<WPARAM>(controlFont(place.control)), FALSE);
  entryList_->applyScale(dialogFont_.get(), dpi);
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
