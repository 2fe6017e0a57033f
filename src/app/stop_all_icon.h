#pragma once

#include <QIcon>

class QWidget;

namespace zandrop {

// The "Stop all" button's icon: two stop squares side by side, drawn at any
// size and device pixel ratio in the button's text colour, so that it
// follows a light or a dark theme and stays apart from "Stop current"'s one
// square (a style's own stop icon can look like a record button).
QIcon stopAllIcon(const QWidget* button);

}  // namespace zandrop
