// The Win32 window as a person first meets it: built from the session's
// tables, forwarding each control, its places at any size and DPI, and its
// texts fitting their controls.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/path.h"
#include "platform/windows_text.h"
#include "session/entry_columns.h"
#include "session/window_controls.h"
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

std::wstring classOf(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return name;
}

LONG styleOf(HWND control) { return static_cast<LONG>(GetWindowLongPtrW(control, GWL_STYLE)); }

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

// A tool tip's text as it shows, with its lines broken at "\n".
std::string toolTipText(WindowRig& rig, HWND tool) {
  wchar_t text[400] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = rig.window().handle();
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = text;
  SendMessageW(rig.window().toolTips(), TTM_GETTEXTW, 400, reinterpret_cast<LPARAM>(&info));
  std::string shown = platform::utf8FromWide(text);
  std::erase(shown, '\r');
  return shown;
}

TEST(Win32WindowTest, BuildsItselfFromTheSessionsTables) {
  WindowRig rig;
  EXPECT_EQ(rig.caption(), windowCaption({}));

  // Each control made by its kind, with its caption, font and tool tip.
  for (const ControlPlace& place : windowLayout()) {
    SCOPED_TRACE(place.name);
    HWND control = rig.control(place.control);
    const LONG style = styleOf(control);
    switch (place.kind) {
      case ControlKind::Line:
        EXPECT_EQ(classOf(control), L"Static");
        EXPECT_TRUE(style & SS_ENDELLIPSIS);
        break;
      case ControlKind::Caption:
        EXPECT_EQ(classOf(control), L"Static");
        break;
      case ControlKind::PathBox:
      case ControlKind::TextBox:
        EXPECT_EQ(classOf(control), L"Edit");
        break;
      case ControlKind::Button:
        EXPECT_EQ(classOf(control), L"Button");
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
        break;
      case ControlKind::MediaButton:
        EXPECT_EQ(classOf(control), L"Button");
        EXPECT_TRUE(style & BS_ICON);
        EXPECT_NE(SendMessageW(control, BM_GETIMAGE, IMAGE_ICON, 0), 0);
        break;
      case ControlKind::CheckBox:
        EXPECT_EQ(classOf(control), L"Button");
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
        break;
      case ControlKind::EntryList:
        EXPECT_EQ(classOf(control), WC_LISTVIEWW);
        break;
      case ControlKind::ProgressBar:
        EXPECT_EQ(classOf(control), PROGRESS_CLASSW);
        break;
    }
    if (!controlCaption(place.control).empty()) {
      EXPECT_EQ(rig.text(place.control), controlCaption(place.control));
    }
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW shape{};
    GetObjectW(font, sizeof shape, &shape);
    EXPECT_EQ(shape.lfWeight >= FW_BOLD, place.bold);
    if (!controlToolTip(place.control).empty()) {
      EXPECT_EQ(toolTipText(rig, control), controlToolTip(place.control));
    }
  }
  // The tool tips in the window's font, which they copy.
  LOGFONTW tipFont{};
  LOGFONTW windowFont{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(rig.window().toolTips(), WM_GETFONT, 0, 0)),
             sizeof tipFont, &tipFont);
  GetObjectW(rig.window().controlFont(Control::StatusLabel), sizeof windowFont, &windowFont);
  EXPECT_EQ(tipFont.lfHeight, windowFont.lfHeight);
  EXPECT_EQ(std::wstring(tipFont.lfFaceName), std::wstring(windowFont.lfFaceName));

  // The list's column captions.
  for (int column = 0; column < kEntryColumnCount; ++column) {
    wchar_t caption[64] = {};
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT;
    header.pszText = caption;
    header.cchTextMax = 64;
    ListView_GetColumn(rig.control(Control::EntryView), column, &header);
    EXPECT_EQ(platform::utf8FromWide(caption), entryColumns()[column].caption);
  }

  // Tab goes through the table's order, past the controls that are off or
  // hidden, as the dialog manager goes.
  std::vector<Control> usable;
  for (Control role : tabOrder())
    if (rig.enabled(role) && rig.visible(role)) usable.push_back(role);
  ASSERT_FALSE(usable.empty());
  HWND at = rig.control(usable.front());
  for (std::size_t i = 1; i < usable.size(); ++i) {
    at = GetNextDlgTabItem(rig.window().handle(), at, FALSE);
    EXPECT_EQ(at, rig.control(usable[i])) << controlPlace(usable[i]).name;
  }

  // Without an archive only the choosers, the requests and the options are
  // on; the progress bar and Cancel show only while a command runs.
  EXPECT_EQ(rig.text(Control::ExtensionEdit), ".___");
  EXPECT_EQ(rig.text(Control::OutputFolderEdit),
            platform::folderOfPath(win32::runningProgramPath()));
  const ControlStates idle = rig.window().session().controlStates();
  for (const ControlPlace& place : windowLayout()) {
    EXPECT_EQ(rig.enabled(place.control), idle.enabled(place.control)) << place.name;
    EXPECT_EQ(rig.visible(place.control), idle.shown(place.control)) << place.name;
  }
  EXPECT_FALSE(rig.visible(Control::CancelButton));
  EXPECT_FALSE(rig.visible(Control::ProgressBar));
  EXPECT_FALSE(rig.enabled(Control::ExtractAllButton));
}

// What each control forwards: buttons their command (by a click, and by
// Return while they have the focus), the boxes their choice, the extension
// box its text.
TEST(Win32WindowTest, ForwardsEachControlToTheSession) {
  WindowRig rig;
  const win32::MainWindow& window = rig.window();
  const auto askedLast = [&]() -> std::optional<FileChooser> {
    if (rig.dialogs().asked.empty()) return std::nullopt;
    return rig.dialogs().asked.back().chooser;
  };

  rig.click(Control::SelectFileButton);
  EXPECT_EQ(askedLast(), FileChooser::Archive);
  rig.click(Control::OutputFolderButton);
  EXPECT_EQ(askedLast(), FileChooser::OutputFolder);
  SetFocus(rig.control(Control::SelectFileButton));
  rig.key(rig.control(Control::SelectFileButton), VK_RETURN);
  EXPECT_EQ(askedLast(), FileChooser::Archive);
  EXPECT_EQ(rig.dialogs().asked.size(), 3u);

  rig.click(Control::RipperModeBox);
  EXPECT_TRUE(window.session().ripperMode());
  rig.click(Control::UnpackBox);
  EXPECT_TRUE(window.session().unpack());
  SetWindowTextW(rig.control(Control::ExtensionEdit), L".dat");
  EXPECT_EQ(window.session().extension(), ".dat");
  EXPECT_TRUE(rig.dialogs().errors.empty());
}

TEST(Win32WindowTest, GrowsAsTheLayoutSaysAndNotBelowItsSmallestSize) {
  WindowRig rig;
  HWND window = rig.window().handle();
  const int dpi = rig.window().dpi();
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, MulDiv(kSmallestClientSize.width, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(kSmallestClientSize.height, dpi, 96));
  expectControlsPlaced(rig, kSmallestClientSize);

  rig.resizeClient(MulDiv(687, dpi, 96), MulDiv(400, dpi, 96));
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
// into the monitor's work area; a window closed maximized comes back
// maximized, also when it starts minimized and is restored.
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

  win32::rememberWindowPlace({{100, 100, 700, 500}, true});
  WindowRig minimized(WindowRig::Settings::Kept, SW_SHOWMINNOACTIVE);
  HWND window = minimized.window().handle();
  EXPECT_TRUE(IsIconic(window));
  ShowWindow(window, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(window));
  SendMessageW(window, WM_CLOSE, 0, 0);
  WindowRig again(WindowRig::Settings::Kept);
  EXPECT_TRUE(IsZoomed(again.window().handle()));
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

// No caption is cut off, at 96 dpi and after a move to a monitor of 144 dpi.
TEST(Win32WindowTest, CaptionsFitTheirControlsAt96And144Dpi) {
  WindowRig rig;
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    if (rig.window().dpi() != dpi) rig.moveToDpi(dpi);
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
    for (const ControlPlace& place : windowLayout()) {
      if (place.kind != ControlKind::Button) continue;
      const RECT rect = clientRectOf(rig.control(place.control));
      fits(place.control, captionOf(place.control), rect.right - rect.left - scaled(8));
    }
    // The check boxes: the text right of the box and its gap.
    for (Control role : {Control::RipperModeBox, Control::UnpackBox}) {
      const RECT box = clientRectOf(rig.control(role));
      fits(role, captionOf(role),
           box.right - box.left - GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) -
               scaled(4));
    }
  }
}

}  // namespace
}  // namespace zandrop::test
