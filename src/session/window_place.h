#pragma once

namespace zandrop {

// A rectangle of screen pixels: its top-left corner and its size.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;

  bool operator==(const ScreenPoint&) const = default;
};

// Where a window's frame goes so that it lies wholly inside available, the
// screen's area free of panels: its own place when it fits there already,
// else the nearest place inside. A frame larger than the area keeps its
// top-left corner (and so its title bar) inside.
ScreenPoint placeInside(const ScreenRect& frame, const ScreenRect& available);

}  // namespace zandrop
