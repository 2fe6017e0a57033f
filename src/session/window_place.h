#pragma once

namespace zandrop {

// A rectangle of screen pixels: its top-left corner and its size.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const ScreenRect&) const = default;
};

// A size in screen pixels.
struct ScreenSize {
  int width = 0;
  int height = 0;

  bool operator==(const ScreenSize&) const = default;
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

// The frame a window takes to lie wholly inside available, as a remembered
// place from a larger screen needs: made no larger than available, yet no
// smaller than smallest (the frame of the window's smallest size), then
// moved inside by placeInside().
ScreenRect fitInside(const ScreenRect& frame, const ScreenRect& available, ScreenSize smallest);

}  // namespace zandrop
