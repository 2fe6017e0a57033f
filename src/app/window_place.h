#pragma once

#include <QPoint>
#include <QRect>

namespace zandrop {

// Where a window's frame goes so that it lies wholly inside available, the
// screen's area free of panels: its own place when it fits there already,
// else the nearest place inside. A frame larger than the area keeps its
// top-left corner (and so its title bar) inside.
QPoint placeInside(const QRect& frame, const QRect& available);

}  // namespace zandrop
