#pragma once

// Handles of GDI and USER objects owned by the window's objects, each
// destroyed with its owner.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace zandrop::win32 {

struct FontDeleter {
  void operator()(HFONT font) const noexcept { DeleteObject(font); }
};
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

struct MenuDeleter {
  void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using OwnedMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// A window's device context for drawing or measuring, with the font selected
// into it, given back when it goes.
class WindowDc {
 public:
  WindowDc(HWND window, HFONT font)
      : window_(window), dc_(GetDC(window)), oldFont_(SelectObject(dc_, font)) {}
  ~WindowDc() {
    SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ oldFont_;
};

}  // namespace zandrop::win32
