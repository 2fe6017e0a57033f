#pragma once

#include <optional>
#include <vector>

#include "session/put_back_box.h"

class QWidget;

namespace zandrop {

// The modal box of "Put back folder…" over owner: nothing when the user
// cancels, else, for each of box.confirmable, whether it was ticked.
std::optional<std::vector<bool>> askPutBack(QWidget* owner, const PutBackBox& box);

}  // namespace zandrop
