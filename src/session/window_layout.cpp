/*
 * Holds one compile-time table with a row per control: its rectangle in a window of the smallest
 * size and the edge or edges it follows on each axis. windowLayout() hands out the whole table and
 * controlPlace() one row of it, found by using the enum value as index. placeAt() turns a row and
 * a client size into a rectangle by applying follow() once per axis. Nothing here changes at run
 * time, so the results depend on the arguments alone.
 */
#include "session/window_layout.h"

#include <algorithm>
#include <array>

namespace zandrop {

namespace {

constexpr Follows kStart = Follows::Start;
constexpr Follows kEnd = Follows::End;
constexpr Follows kBoth = Follows::Both;
// Names for the two trailing flags of a row, sizedToText and bold. They are positional, so a bold
// control that is not sized to its text must still pass !kFitsText first.
constexpr bool kFitsText = true;
constexpr bool kBold = true;

// Select file and Extract selected are 24 pixels high, which is where the
// button below each of them starts.
constexpr std::array<ControlPlace, kControlCount> kLayout{{
    {Control::StatusLabel, ControlKind::Line, "statusLabel", {360, 64, 121, 13}, kEnd, kStart},
    {Control::EntryCountCaption,
     ControlKind::Caption,
     "entryCountCaption",
     {320, 80, 34, 13},
     kEnd,
     kStart,
     kFitsText},
    {Control::StatusCaption,
     ControlKind::Caption,
     "statusCaption",
     {320, 64, 31, 13},
     kEnd,
     kStart,
     kFitsText},
    {Control::EntryCountLabel,
     ControlKind::Line,
     "entryCountLabel",
     {360, 80, 121, 13},
     kEnd,
     kStart},
    {Control::ExtensionCaption,
     ControlKind::Caption,
     "extensionCaption",
     {368, 160, 49, 26},
     kEnd,
     kStart,
     kFitsText},
    {Control::ExtractSelectedButton,
     ControlKind::Button,
     "extractSelectedButton",
     {320, 192, 121, 24},
     kEnd,
     kEnd},
    {Control::SelectFileButton,
     ControlKind::Button,
     "selectFileButton",
     {8, 8, 121, 24},
     kStart,
     kStart},
    {Control::ArchivePathEdit,
     ControlKind::PathBox,
     "archivePathEdit",
     {136, 8, 345, 19},
     kBoth,
     kStart},
    {Control::ExtractAllButton,
     ControlKind::Button,
     "extractAllButton",
     {320, 216, 121, 25},
     kEnd,
     kEnd},
    {Control::OutputFolderButton,
     ControlKind::Button,
     "outputFolderButton",
     {8, 32, 121, 25},
     kStart,
     kStart},
    {Control::OutputFolderEdit,
     ControlKind::PathBox,
     "outputFolderEdit",
     {136, 32, 345, 19},
     kBoth,
     kStart},
    {Control::EntryView, ControlKind::EntryList, "entryView", {8, 64, 305, 177}, kBoth, kBoth},
    {Control::PlayButton, ControlKind::MediaButton, "playButton", {320, 104, 25, 25}, kEnd, kStart},
    {Control::StopCurrentButton,
     ControlKind::MediaButton,
     "stopCurrentButton",
     {352, 104, 25, 25},
     kEnd,
     kStart},
    {Control::StopAllButton,
     ControlKind::MediaButton,
     "stopAllButton",
     {379, 104, 25, 25},
     kEnd,
     kStart},
    {Control::RipperModeBox,
     ControlKind::CheckBox,
     "ripperModeBox",
     {320, 136, 97, 17},
     kEnd,
     kStart,
     !kFitsText,
     kBold},
    // Shown while a listing or Extract all runs, in the room left of the
    // extension's caption, where it covers nothing.
    {Control::CancelButton, ControlKind::Button, "cancelButton", {320, 160, 46, 25}, kEnd, kStart},
    {Control::ExtensionEdit,
     ControlKind::TextBox,
     "extensionEdit",
     {424, 160, 57, 21},
     kEnd,
     kStart},
    {Control::RunFileButton,
     ControlKind::Button,
     "runFileButton",
     {416, 104, 65, 25},
     kEnd,
     kStart},
    // Beside the mode box, level with the extension box below it.
    {Control::UnpackBox, ControlKind::CheckBox, "unpackBox", {424, 136, 57, 17}, kEnd, kStart},
    // Takes the entry count's place while a run extracts: "entries: 12 of 300".
    {Control::ProgressBar,
     ControlKind::ProgressBar,
     "progressBar",
     {360, 80, 121, 13},
     kEnd,
     kStart},
}};

// Evaluated by the compiler. A row left out leaves a zeroed element at the end of the array, whose
// control is value 0, so it fails here just as two swapped rows do.
constexpr bool inOrderOfControl() {
  for (int i = 0; i < kControlCount; ++i)
    if (static_cast<int>(kLayout[i].control) != i) return false;
  return true;
}
// controlPlace() relies on this: with a row out of order it would return another control's place.
static_assert(inOrderOfControl(), "the layout lists every control in the order of Control");

// A control's start and length along one axis of a window grown by grown.
void follow(Follows follows, int grown, int& start, int& length) {
  switch (follows) {
    case Follows::Start:
      break;
    case Follows::End:
      // Only the start moves: with 113 pixels of growth, a button at x 320 goes to 433 and stays
      // as wide as it was.
      start += grown;
      break;
    case Follows::Both:
      // Only the length changes: 50 pixels more height turn the entry list's 177 into 227, so its
      // lower edge goes from 241 to 291, level with that of Extract all (216 + 50 + 25).
      length += grown;
      break;
  }
}

}  // namespace

std::span<const ControlPlace> windowLayout() { return kLayout; }

// The index is not range-checked, so control must be one of the enum's named values. The reference
// points into the constant table and stays valid.
const ControlPlace& controlPlace(Control control) { return kLayout[static_cast<int>(control)]; }

ScreenRect placeAt(const ControlPlace& control, ScreenSize clientSize) {
  ScreenRect place = control.base;
  // The growth is held at 0 or more, so a window below the smallest size gets the base places
  // instead of negative widths or overlapping controls.
  follow(control.horizontal, std::max(0, clientSize.width - kSmallestClientSize.width), place.x,
         place.width);
  follow(control.vertical, std::max(0, clientSize.height - kSmallestClientSize.height), place.y,
         place.height);
  return place;
}

}  // namespace zandrop
