// The window's own place: the last one, or the first-time place and the
// smallest size, always kept inside the monitor's work area.

#include <windows.h>

#include "session/window_layout.h"
#include "session/window_place.h"
#include "win32/main_window.h"
#include "win32/registry_settings.h"

namespace zandrop::win32 {

namespace {

// Turns edges into a corner and a size, the form that fitInside takes: edges 100, 50, 900, 650
// become x 100, y 50, width 800, height 600.
ScreenRect screenRect(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

// The outer size of a window whose client area has the given size in physical pixels. The
// rectangle grows outward from the origin, so left and top can turn negative and the size must be
// taken as a difference. It reads dpi_, which has to be set first.
SIZE MainWindow::frameSizeFor(int clientWidth, int clientHeight) const {
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, static_cast<UINT>(dpi_));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void MainWindow::restorePlace(int showCommand) {
  if (const std::optional<WindowPlace> remembered = rememberedWindowPlace()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.rcNormalPosition = remembered->normal;
    // Started minimized, a window that was maximized comes back maximized.
    const bool minimized = showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE ||
                           showCommand == SW_SHOWMINNOACTIVE;
    // A window remembered as maximized opens maximized for SW_SHOWNORMAL, but stays minimized for
    // SW_SHOWMINIMIZED; the flag set next then makes its later restore maximize it.
    placement.showCmd = remembered->maximized && !minimized ? SW_SHOWMAXIMIZED : showCommand;
    if (remembered->maximized) placement.flags = WPF_RESTORETOMAXIMIZED;
    SetWindowPlacement(window_, &placement);
  } else {
    const SIZE frame =
        frameSizeFor(scaled(kSmallestClientSize.width), scaled(kSmallestClientSize.height));
    SetWindowPos(window_, nullptr, scaled(kFirstPlace.x), scaled(kFirstPlace.y), frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, showCommand);
  }
  // Comes after the window has its place and state, because the monitor may have changed since the
  // place was remembered.
  keepOnScreen();
}

// Saves the normal rectangle even while the window is maximized or minimized, in the same
// coordinates that restorePlace hands back to SetWindowPlacement.
void MainWindow::rememberPlace() const {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window_, &placement)) return;
  // A window minimized from maximized is remembered maximized.
  const bool maximized =
      placement.showCmd == SW_SHOWMAXIMIZED ||
      (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
  rememberWindowPlace({placement.rcNormalPosition, maximized});
}

void MainWindow::keepOnScreen() {
  // The current rectangle of a maximized or minimized window is not its normal place, so fitting
  // it would move the wrong thing.
  if (IsZoomed(window_) || IsIconic(window_)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  RECT frame{};
  GetWindowRect(window_, &frame);
  const SIZE smallest =
      frameSizeFor(scaled(kSmallestClientSize.width), scaled(kSmallestClientSize.height));
  const ScreenRect fitted =
      fitInside(screenRect(frame), screenRect(monitor.rcWork), {smallest.cx, smallest.cy});
  if (fitted != screenRect(frame))
    SetWindowPos(window_, nullptr, fitted.x, fitted.y, fitted.width, fitted.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zandrop::win32
