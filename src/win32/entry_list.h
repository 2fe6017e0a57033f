#pragma once

// The entry list: a report-style list view that holds no rows of its own
// (LVS_OWNERDATA) and draws its cells and captions itself, with narrow
// margins, so that 65,535 rows cost one count. It owns everything the list
// does: its columns, sized to their widest value at the list's DPI, the
// selection, activation, Ctrl+A, and the context menu of the session's
// table. The window it lives in forwards the list's WM_NOTIFY, WM_DRAWITEM
// and WM_CONTEXTMENU here, and hears back through the hooks.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/entry_list.h"
#include "session/entry_columns.h"
#include "session/window_controls.h"
#include "win32/gdi_handles.h"

namespace zandrop::win32 {

// The command of the menu item whose shortcut ("Ctrl+Z") is this key held
// with Ctrl alone: it runs in the whole window, as the item does.
std::optional<Command> menuShortcutCommand(WPARAM virtualKey);

class EntryList {
 public:
  struct Hooks {
    std::function<void()> selectionChanged;
    std::function<void()> activated;  // Return or a double-click on a row
    std::function<void(Command)> menuChosen;
  };

  // Makes the list as a child of parent with the given control ID, in font
  // at dpi.
  EntryList(HWND parent, int id, HFONT font, int dpi, Hooks hooks);
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;
  ~EntryList();

  HWND handle() const noexcept { return list_; }

  // The font and the column widths for the monitor's DPI.
  void applyScale(HFONT font, int dpi);

  void clear();
  void append(std::span<const ListedEntry> rows);
  std::size_t rowCount() const noexcept { return rows_.size(); }

  bool rowSelected(std::size_t row) const;
  std::size_t selectedCount() const;
  void selectOnly(std::size_t row);

  // The context menu's item that runs command, on or off.
  void enableMenuItem(Command command, bool enabled);
  HMENU menu() const noexcept { return menu_.get(); }

  // What the parent forwards.
  LRESULT notify(const NMHDR& header);
  void draw(const DRAWITEMSTRUCT& item) const;
  void showMenu(LPARAM where);

  // The room a cell's text, and a caption, has in a column at the list's DPI.
  int textRoom(int column) const;
  int captionRoom(int column) const;
  HFONT font() const noexcept { return font_; }

 private:
  static LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
  void buildColumns();
  void buildMenu();
  // Each column as wide as its least width and its longest text so far.
  void fitColumns();
  void drawCaption(const DRAWITEMSTRUCT& item) const;
  // Every row, as Ctrl+A selects them in any list.
  void selectAll();
  // How far the list is scrolled, across and down.
  POINT scrollPosition() const;
  void forgetSelection() noexcept { selectionKnown_ = false; }
  int scaled(int logical) const noexcept { return MulDiv(logical, dpi_, 96); }

  HWND list_ = nullptr;
  HFONT font_;
  int dpi_;
  Hooks hooks_;
  OwnedMenu menu_;
  std::vector<ListedEntry> rows_;
  ColumnTexts longest_;  // the longest text of each column among the rows
  // The selection, read once after each change: a walk over every row then
  // costs one pass, not one message per row.
  mutable std::vector<bool> selected_;
  mutable bool selectionKnown_ = false;
};

}  // namespace zandrop::win32
