#pragma once

// Where the main window's controls lie at any size, without a toolkit. Each
// control has a place at the window's smallest size, the size it first
// opens with, and follows one or both edges of the window along each axis
// as the window grows: the list takes the extra width and height, the
// controls right of it keep their distance to the right edge, the path
// boxes above it widen with it, and the two extract buttons stay level with
// its bottom edge. Both windows place their controls from this table.

#include <span>

#include "session/window_place.h"

namespace zandrop {

// The client area's smallest size, in logical pixels: the size the window
// opens with the first time, with its frame's top-left corner at
// kFirstPlace on the screen.
inline constexpr ScreenSize kSmallestClientSize{487, 250};
inline constexpr ScreenPoint kFirstPlace{209, 146};

// The main window's controls, by role, in the order they are made: the
// first lie below the later ones.
enum class Control {
  StatusLabel,
  EntryCountCaption,
  StatusCaption,
  EntryCountLabel,
  ExtensionCaption,
  ExtractSelectedButton,
  SelectFileButton,
  ArchivePathEdit,
  ExtractAllButton,
  OutputFolderButton,
  OutputFolderEdit,
  EntryView,
  PlayButton,
  StopCurrentButton,
  StopAllButton,
  RipperModeBox,
  CancelButton,
  ExtensionEdit,
  RunFileButton,
  UnpackBox,
  ProgressBar,
};
inline constexpr int kControlCount = static_cast<int>(Control::ProgressBar) + 1;

// What kind of control each is, which says how a window makes it and what
// it forwards to the session.
enum class ControlKind {
  Line,         // a line of text the session sets: the status, the entry count
  Caption,      // a fixed text beside another control
  PathBox,      // a path shown in a box, never typed into
  Button,       // pressed: WindowSession::press()
  MediaButton,  // a button with a picture and a tool tip instead of a caption
  CheckBox,     // toggled: WindowSession::toggle()
  TextBox,      // typed into: WindowSession::edit()
  EntryList,    // the list of entries
  ProgressBar,  // how far a run has come, with its text drawn on it
};

// Along one axis, which edges of the window a control keeps its distance to.
enum class Follows {
  Start,  // the left or top edge: it stays where it is
  End,    // the right or bottom edge: it moves by what the window grew
  Both,   // both: it stretches by what the window grew
};

struct ControlPlace {
  Control control;
  ControlKind kind;
  const char* name;  // the control's name in both windows: "entryView"
  ScreenRect base;   // its place and size at the smallest size
  Follows horizontal;
  Follows vertical;
  // A caption that the window sizes to its text: base's size is the room
  // the text has, and only its place is followed.
  bool sizedToText = false;
  bool bold = false;  // its text stands out
};

// Every control in the order of Control.
std::span<const ControlPlace> windowLayout();
const ControlPlace& controlPlace(Control control);

// Where a control lies in a client area of the given size; a size below the
// smallest counts as the smallest.
ScreenRect placeAt(const ControlPlace& control, ScreenSize clientSize);

}  // namespace zandrop
