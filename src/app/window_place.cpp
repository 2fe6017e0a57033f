#include "app/window_place.h"

#include <algorithm>

namespace zandrop {

namespace {

// The start of a span of length size moved into [low, high), the low end
// taking precedence when the span is longer.
int moveInto(int start, int size, int low, int high) {
  return std::max(low, std::min(start, high - size));
}

}  // namespace

QPoint placeInside(const QRect& frame, const QRect& available) {
  if (available.isEmpty() || available.contains(frame)) return frame.topLeft();
  return {
      moveInto(frame.x(), frame.width(), available.left(), available.left() + available.width()),
      moveInto(frame.y(), frame.height(), available.top(), available.top() + available.height())};
}

}  // namespace zandrop
