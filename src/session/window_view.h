#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/entry_list.h"
#include "session/put_back_box.h"
#include "session/window_controls.h"
#include "session/window_layout.h"

namespace zandrop {

// Which controls can be used and which are shown: derived from the session's
// state by WindowSession::controlStates() after every change, and drawn by
// the view control by control through enabled() and shown().
struct ControlStates {
  bool busy = false;  // a command runs
  bool selectFile = true;
  bool chooseOutputFolder = true;
  bool extractAll = true;
  bool extractSelected = true;
  bool play = true;
  bool runFile = true;
  bool replace = false;  // the entry list's "Replace with file…"
  bool putBack = false;  // "Put back folder…": an archive is listed
  bool undo = false;     // "Undo": the last rewrite can be given back
  bool openOutputFolder = true;
  // The mode box, Unpack and the extension box: a command reads them once,
  // when it starts, so they are off while it runs.
  bool options = true;
  bool cancel = false;    // Cancel is shown: a listing or Extract all runs
  bool progress = false;  // the progress bar takes the entry count's place

  bool operator==(const ControlStates&) const = default;

  // A control of the window's layout; the lines and the list are always
  // usable, the path boxes never (they only show a path).
  bool enabled(Control control) const;
  bool shown(Control control) const;
  // Whether a command may start now, as a menu item that starts it shows.
  bool allows(Command command) const;
};

// How far an extraction run has come: files done of the files it writes.
struct RunProgress {
  std::size_t done = 0;
  std::size_t total = 0;

  bool operator==(const RunProgress&) const = default;
};

// What a window draws for the session, and its own event loop. Paths and
// texts are in the file system's encoding (UTF-8 on every system we build
// for). The session calls these on the thread that runs the window; none of
// them starts a command. The desktop's services are apart, in
// desktop_services.h.
class WindowView {
 public:
  virtual ~WindowView() = default;

  // What the window shows.
  virtual void showCaption(const std::string& caption) = 0;
  virtual void showArchivePath(const std::string& path) = 0;
  virtual void showOutputFolder(const std::string& folder) = 0;
  virtual void showRipperMode(bool ripperMode) = 0;
  virtual void showUnpack(bool unpack) = 0;
  virtual void showStatus(const std::string& text) = 0;
  virtual void showEntryCount(std::size_t count) = 0;
  // The progress bar's state and its text, "12 of 300"; shown while the
  // control states say so.
  virtual void showProgress(const RunProgress& progress, const std::string& text) = 0;
  virtual void showControlStates(const ControlStates& states) = 0;
  // Empties the entry list, and clears its selection with it.
  virtual void resetRows() = 0;
  virtual void appendRows(std::span<const ListedEntry> rows) = 0;

  // The user's selection in the entry list, by row index.
  virtual bool rowSelected(std::size_t row) const = 0;
  virtual std::size_t selectedRowCount() const = 0;
  virtual void selectOnlyRow(std::size_t row) = 0;

  // The control with the keyboard's focus, among the layout's; nothing when
  // none of them has it. Cancel takes no focus from a click: while it has
  // been clicked, this is the control that had the focus before.
  virtual std::optional<Control> focusedControl() const = 0;
  virtual void focusControl(Control control) = 0;

  // The modal error box, with text as it stands.
  virtual void showError(const std::string& text) = 0;
  // A modal question with Yes and No (No the default); true for Yes.
  virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
  // The modal box of Put back folder… (put_back_box.h): nothing when the
  // user cancels, else, for each of box.confirmable, whether it was ticked.
  virtual std::optional<std::vector<bool>> showPutBackBox(const PutBackBox& box) = 0;

  // Staying responsive while a command runs.
  virtual void paint() = 0;        // paints what is out of date, handles no input
  virtual void handleInput() = 0;  // handles the input that is waiting, then returns
  // Handles input for up to maxMs milliseconds, or until endWait() is called.
  virtual void waitForInput(int maxMs) = 0;
  virtual void endWait() = 0;
  // Closes the window; the session asks for it once a close that came
  // during a command can happen.
  virtual void closeWindow() = 0;
};

}  // namespace zandrop
