#pragma once

// The pictures of the three sound buttons, drawn at the size the monitor's
// DPI asks for in the button text's colour: a triangle for Play, a square
// for Stop current and two squares side by side for Stop all, as in the
// Linux window.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace zandrop::win32 {

enum class MediaPicture { Play, StopCurrent, StopAll };

struct IconDeleter {
  void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using OwnedIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// An icon of size x size pixels; the shape fills the middle of it.
OwnedIcon makeMediaIcon(MediaPicture picture, int size, COLORREF colour);

}  // namespace zandrop::win32
