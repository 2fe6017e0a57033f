// The Win32 window as a person first meets it: its controls, texts, places
// at any size and DPI, and what is on and off.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/path.h"
#include "platform/windows_text.h"
#include "session/window_layout.h"
#include "session/window_texts.h"
#include "win32/desktop.h"
#include "win32/registry_settings.h"
#include "win32/window_rig.h"

namespace zandrop::test {
namespace {

RECT clientRectOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Resizes the window so that its client area has the given size.
void resizeClient(HWND window, int width, int height) {
  RECT frame{0, 0, width, height};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                           GetDpiForWindow(window));
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every control lies where the shared layout puts it for the client size.
void expectControlsPlaced(WindowRig& rig, ScreenSize logical) {
  const int dpi = rig.window().dpi();
  for (const ControlPlace& place : windowLayout()) {
    SCOPED_TRACE(place.name);
    const ScreenRect want = placeAt(place, logical);
    const RECT got = clientRectOf(rig.control(place.control));
    EXPECT_EQ(got.left, MulDiv(want.x, dpi, 96));
    EXPECT_EQ(got.top, MulDiv(want.y, dpi, 96));
    if (place.sizedToText) continue;
    EXPECT_EQ(got.right, MulDiv(want.x + want.width, dpi, 96));
    EXPECT_EQ(got.bottom, MulDiv(want.y + want.height, dpi, 96));
  }
}

TEST(Win32WindowTest, OpensWithTheTextsToolTipsAndStatesOfTheLinuxWindow) {
  WindowRig rig;
  wchar_t title[64] = {};
  GetWindowTextW(rig.window().handle(), title, 64);
  EXPECT_EQ(platform::utf8FromWide(title), "Zandrop " ZANDROP_VERSION);

  for (const ControlPlace& place : windowLayout()) {
    SCOPED_TRACE(place.name);
    const std::string_view caption = controlCaption(place.control);
    if (!caption.empty()) {
      EXPECT_EQ(rig.text(place.control), caption);
    }
  }
  EXPECT_EQ(rig.text(Control::ExtensionEdit), ".___");
  EXPECT_EQ(rig.text(Control::ArchivePathEdit), "");
  // The program's folder, which the test can write to.
  EXPECT_EQ(rig.text(Control::OutputFolderEdit),
            platform::folderOfPath(win32::runningProgramPath()));
  EXPECT_EQ(rig.text(Control::OutputFolderEdit).back(), '\\');
  EXPECT_FALSE(rig.visible(Control::CancelButton));

  // Without an archive only the choosers and the requests are on.
  const struct {
    Control control;
    bool enabled;
  } states[] = {{Control::SelectFileButton, true},  {Control::OutputFolderButton, true},
                {Control::ExtractAllButton, false}, {Control::ExtractSelectedButton, false},
                {Control::PlayButton, false},       {Control::RunFileButton, false},
                {Control::StopCurrentButton, true}, {Control::StopAllButton, true},
                {Control::RipperModeBox, true},     {Control::UnpackBox, true},
                {Control::ExtensionEdit, true},     {Control::ArchivePathEdit, false},
                {Control::OutputFolderEdit, false}};
  for (const auto& state : states)
    EXPECT_EQ(rig.enabled(state.control), state.enabled) << controlPlace(state.control).name;

  // The tool tips of the sound buttons and the two boxes, the mode box's of
  // two lines.
  HWND tips = rig.window().toolTips();
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 5);
  for (Control role : {Control::PlayButton, Control::StopCurrentButton, Control::StopAllButton,
                       Control::RipperModeBox, Control::UnpackBox}) {
    wchar_t text[200] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = rig.window().handle();
    tool.uId = reinterpret_cast<UINT_PTR>(rig.control(role));
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 200, reinterpret_cast<LPARAM>(&tool));
    std::string expected(controlToolTip(role));
    for (std::size_t at = expected.find('\n'); at != std::string::npos;
         at = expected.find('\n', at + 2))
      expected.insert(at, 1, '\r');
    EXPECT_EQ(platform::utf8FromWide(text), expected);
  }
}

TEST(Win32WindowTest, GrowsAsTheLinuxWindowDoesAndNotBelowItsSmallestSize) {
  WindowRig rig;
  HWND window = rig.window().handle();
  const int dpi = rig.window().dpi();
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, MulDiv(kSmallestClientSize.width, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(kSmallestClientSize.height, dpi, 96));
  expectControlsPlaced(rig, kSmallestClientSize);

  resizeClient(window, MulDiv(687, dpi, 96), MulDiv(400, dpi, 96));
  expectControlsPlaced(rig, {687, 400});

  MINMAXINFO limits{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  RECT smallest{0, 0, client.right, client.bottom};
  AdjustWindowRectExForDpi(&smallest, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                           FALSE, 0, static_cast<UINT>(dpi));
  EXPECT_EQ(limits.ptMinTrackSize.x, smallest.right - smallest.left);
  EXPECT_EQ(limits.ptMinTrackSize.y, smallest.bottom - smallest.top);
}

// The place and size of the last run come back, moved and if need be shrunk
// into the monitor's work area.
TEST(Win32WindowTest, ARememberedPlaceComesBackOnTheScreen) {
  RECT moved{};
  {
    WindowRig first;
    SetWindowPos(first.window().handle(), nullptr, 150, 120, 700, 420,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(first.window().handle(), &moved);
    SendMessageW(first.window().handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.destroyed());
  }
  {
    WindowRig second(WindowRig::Settings::Kept);
    RECT now{};
    GetWindowRect(second.window().handle(), &now);
    EXPECT_EQ(now.left, moved.left);
    EXPECT_EQ(now.top, moved.top);
    EXPECT_EQ(now.right - now.left, moved.right - moved.left);
    EXPECT_EQ(now.bottom - now.top, moved.bottom - moved.top);
  }

  const struct {
    const char* name;
    RECT remembered;
  } offScreen[] = {{"far left and above", {-5000, -4000, -4300, -3600}},
                   {"larger than any screen", {0, 0, 30000, 20000}}};
  for (const auto& place : offScreen) {
    SCOPED_TRACE(place.name);
    win32::rememberWindowPlace({place.remembered, false});
    WindowRig rig(WindowRig::Settings::Kept);
    RECT now{};
    GetWindowRect(rig.window().handle(), &now);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(rig.window().handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_GE(now.left, monitor.rcWork.left);
    EXPECT_GE(now.top, monitor.rcWork.top);
    EXPECT_LE(now.right, monitor.rcWork.right);
    EXPECT_LE(now.bottom, monitor.rcWork.bottom);
  }
}

// The width and line count of a text in a font, measured as the system draws it.
struct Extent {
  int width = 0;
  int lines = 0;
  int lineHeight = 0;
};

Extent extentOf(HWND control, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  Extent extent{0, 0, metrics.tmHeight};
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L'\n', start);
    const std::wstring line = text.substr(start, end - start);
    SIZE size{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    extent.width = std::max<int>(extent.width, size.cx);
    ++extent.lines;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent;
}

// No caption, header or value is cut off, at 96 dpi and after a move to a
// monitor of 144 dpi.
TEST(Win32WindowTest, TextsFitTheirControlsAt96And144Dpi) {
  WindowRig rig;
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    if (rig.window().dpi() != dpi) {
      RECT suggested{100, 100, 100 + MulDiv(520, dpi, 96), 100 + MulDiv(300, dpi, 96)};
      SendMessageW(rig.window().handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    }
    ASSERT_EQ(rig.window().dpi(), dpi);
    const auto scaled = [dpi](int logical) { return MulDiv(logical, dpi, 96); };
    const auto fits = [&](Control role, const std::wstring& text, int room, int height = 0) {
      HWND control = rig.control(role);
      const Extent extent = extentOf(control, rig.window().controlFont(role), text);
      EXPECT_LE(extent.width, room)
          << controlPlace(role).name << " \"" << platform::utf8FromWide(text) << '"';
      if (height > 0) {
        EXPECT_LE(extent.lines * extent.lineHeight, height) << controlPlace(role).name;
      }
    };
    const auto captionOf = [](Control role) {
      return platform::wideFromUtf8(controlCaption(role));
    };

    // Captions sized to their text, in the room up to the control beside
    // them (2 pixels apart) and the one below them.
    fits(Control::StatusCaption, captionOf(Control::StatusCaption), scaled(360 - 2 - 320),
         scaled(80 - 64));
    fits(Control::EntryCountCaption, captionOf(Control::EntryCountCaption), scaled(360 - 2 - 320),
         scaled(104 - 80));
    fits(Control::ExtensionCaption, captionOf(Control::ExtensionCaption), scaled(424 - 2 - 368),
         scaled(192 - 160));

    // Buttons: the text inside the frame and the focus rectangle.
    for (Control role :
         {Control::SelectFileButton, Control::OutputFolderButton, Control::ExtractSelectedButton,
          Control::ExtractAllButton, Control::CancelButton, Control::RunFileButton}) {
      const RECT rect = clientRectOf(rig.control(role));
      fits(role, captionOf(role), rect.right - rect.left - scaled(8));
    }
    // The check boxes: the text right of the box and its gap.
    for (Control role : {Control::RipperModeBox, Control::UnpackBox}) {
      const RECT box = clientRectOf(rig.control(role));
      fits(role, captionOf(role),
           box.right - box.left - GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) -
               scaled(4));
    }

    // The column headers and the widest value each column can show. Row
    // numbers up to 9999: five digits need more than 30 pixels in any
    // regular 8-point sans.
    const win32::EntryList& list = rig.window().entryList();
    const wchar_t* widest[] = {L"9999", L"2147483647", L"-2147483648", L"-2147483648", L"65535"};
    for (int column = 0; column < win32::EntryList::kColumnCount; ++column) {
      fits(Control::EntryView, win32::EntryList::columnCaption(column), list.captionRoom(column));
      fits(Control::EntryView, widest[column], list.textRoom(column));
    }
  }
}

}  // namespace
}  // namespace zandrop::test
