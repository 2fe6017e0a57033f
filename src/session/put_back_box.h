#pragma once

// What the box of "Put back folder…" shows before anything is written:
// the files that go back, those that go back only when ticked, and those
// that are refused, each one line; "Put back" (the default button, so that
// Return presses it) and "Cancel".

#include <string>
#include <vector>

namespace zandrop {

struct PutBackBox {
  std::string title;    // the box's caption
  std::string summary;  // the first line: what will happen
  // "ID 12  voices.vox_12.wav  +1,204 bytes", one per file that goes back.
  std::vector<std::string> goingBack;
  // Files that go back only when ticked (a format that differs, the same
  // bytes as another entry): each line says why; none is ticked at first.
  std::vector<std::string> confirmable;
  // Files refused, and why (a conflict, no WAV file); they do not go back.
  std::vector<std::string> refused;
  std::string note;  // a last line, such as why Undo will not be offered; may be empty
  std::string acceptCaption;  // "Put back"
  std::string cancelCaption;  // "Cancel"
  // Put back is possible: something goes back, or could once ticked.
  bool canAccept = true;
};

}  // namespace zandrop
