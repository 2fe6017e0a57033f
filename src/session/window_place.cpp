/*
 * Moves, and where asked shrinks, a window's frame so that it lies in a given screen area.
 * fitInside() settles the size first and leaves the position to placeInside(), which treats each
 * axis separately.
 */
#include "session/window_place.h"

#include <algorithm>

namespace zandrop {

namespace {

// The start of a span of length size moved into [low, high), the low end
// taking precedence when the span is longer.
int moveInto(int start, int size, int low, int high) {
  // In 0 to 1000, a span of 300 at 900 moves to 700; one of 1200 would start at -200, so low wins
  // and it starts at 0.
  return std::max(low, std::min(start, high - size));
}

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

ScreenPoint placeInside(const ScreenRect& frame, const ScreenRect& available) {
  // An area without width or height gives nothing to fit into, so the frame keeps its place.
  if (available.width <= 0 || available.height <= 0 || contains(available, frame))
    return {frame.x, frame.y};
  return {moveInto(frame.x, frame.width, available.x, available.x + available.width),
          moveInto(frame.y, frame.height, available.y, available.y + available.height)};
}

ScreenRect fitInside(const ScreenRect& frame, const ScreenRect& available, ScreenSize smallest) {
  ScreenRect fitted = frame;
  if (available.width > 0 && available.height > 0) {
    fitted.width = std::max(smallest.width, std::min(frame.width, available.width));
    fitted.height = std::max(smallest.height, std::min(frame.height, available.height));
  }
  const ScreenPoint place = placeInside(fitted, available);
  fitted.x = place.x;
  fitted.y = place.y;
  return fitted;
}

}  // namespace zandrop
