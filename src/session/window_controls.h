#pragma once

// What the window's controls do, as data both windows are built from: the
// command or request each button starts, the order Tab moves in, the entry
// list's menu, and where the keyboard's focus goes when a command ends.

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "session/window_layout.h"

namespace zandrop {

struct ControlStates;

// The commands a control starts. One runs at a time.
enum class Command {
  SelectFile,
  ChooseOutputFolder,
  ExtractAll,
  ExtractSelected,
  Play,
  RunFile,
  Replace,
  PutBackFolder,     // the edited files of an Extract all folder, put back in one rewrite
  Undo,              // the archive as it was before the last Replace or Put back
  OpenOutputFolder,  // the desktop's file manager on the output folder
  Activate  // a double-click or Return on a row: Play in voice mode, Run 1 file in ripper mode
};

// The requests a control makes; they act at once, also while a command runs.
enum class Request { Cancel, StopCurrent, StopAll };

using ButtonAction = std::variant<Command, Request>;

// What pressing a button of the layout does; nothing for other controls.
std::optional<ButtonAction> buttonAction(Control control);

// The order Tab moves in; the path boxes and Cancel are passed over while
// they are off or hidden.
std::span<const Control> tabOrder();

// The entry list's context menu, opened by a right-click or the menu key.
struct MenuItem {
  Command command;
  std::string_view caption;
  const char* name;                // the item's name in both windows
  bool separatorBefore = false;    // a line between it and the item above
  std::string_view shortcut = {};  // the key that starts it in the whole window, "Ctrl+Z"
};
std::span<const MenuItem> entryMenu();

// Where the keyboard's focus goes when a command ends: back to the control
// that had it (when the command started, or when Cancel was pressed), else,
// when that one is off, hidden or Cancel itself, to the entry list.
Control focusAfterCommand(std::optional<Control> before, const ControlStates& states);

}  // namespace zandrop
