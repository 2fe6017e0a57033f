#pragma once

// How a failing test prints screen places.

#include <ostream>

#include "session/window_place.h"

namespace zandrop {

inline void PrintTo(const ScreenPoint& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}

inline void PrintTo(const ScreenRect& rect, std::ostream* out) {
  *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}

}  // namespace zandrop
