#pragma once

#include <string>
#include <string_view>

#include "session/window_layout.h"

namespace zandrop {

// The program's title, from the running program's path: its file name cut
// at the first ".", every character after the first in lower case.
std::string applicationTitle(std::string_view programPath);

// A message as the error box shows it: with "." appended when its last
// character sorts after ".", or is the ")" that closes a reason.
std::string errorBoxText(std::string_view message);

// "2 of the 3 selected entries could not be written." (or "The selected
// entry could not be written." when one was tried), then the first failure's
// message.
std::string unwrittenRowsMessage(int visited, int failed, std::string_view firstFailure);

// A control's caption and tool tip, the same in both windows; empty where
// it has none. Lines are separated by "\n".
std::string_view controlCaption(Control control);
std::string_view controlToolTip(Control control);

}  // namespace zandrop
