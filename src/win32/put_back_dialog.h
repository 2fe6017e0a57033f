#pragma once

// The modal box of Put back folder… on Windows, made at run time from an
// empty dialog template: the summary, the files that go back, those that go
// back only when ticked (a list with check boxes, none ticked at first), the
// refused ones (each with the system's warning sign), the note, and "Put back" (the default button)
// and "Cancel". Return presses Put back, Esc cancels.

#include <windows.h>

#include <optional>
#include <vector>

#include "session/put_back_box.h"

namespace zandrop::win32 {

// The box's controls, by their IDs; a list is made only when it has lines.
inline constexpr int kPutBackSummaryId = 100;
inline constexpr int kPutBackGoingBackId = 101;
inline constexpr int kPutBackConfirmableId = 102;  // the list with check boxes
inline constexpr int kPutBackRefusedId = 103;
inline constexpr int kPutBackNoteId = 104;
inline constexpr int kPutBackAcceptId = IDOK;
inline constexpr int kPutBackCancelId = IDCANCEL;

// Shows the box over owner, its controls in font and scaled to dpi (the
// main window's): nothing when the user cancels, else for each of
// box.confirmable whether it was ticked.
std::optional<std::vector<bool>> showPutBackDialog(HWND owner, const PutBackBox& box, HFONT font,
                                                   int dpi);

}  // namespace zandrop::win32
