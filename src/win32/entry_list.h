#pragma once

// The entry list: a report-style ListView that holds no rows of its own
// (LVS_OWNERDATA). It asks for the rows it shows and draws their cells
// itself, with narrow margins, so that 65,535 rows cost one count and ten
// digits fit a 65-pixel column.

#include <windows.h>

#include <cstddef>
#include <span>
#include <vector>

#include "archive/entry_list.h"

namespace zandrop::win32 {

class EntryList {
 public:
  static constexpr int kColumnCount = 5;

  // Makes the list as a child of parent with the given control ID.
  EntryList(HWND parent, int id);
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  HWND handle() const noexcept { return list_; }

  // The font and the column widths for the monitor's DPI.
  void applyScale(HFONT font, int dpi);

  void clear();
  void append(std::span<const ListedEntry> rows);
  std::size_t rowCount() const noexcept { return rows_.size(); }

  // Reads the selection once after each change: a walk over every row then
  // costs one pass, not one message per row.
  bool rowSelected(std::size_t row) const;
  // The parent calls this whenever the list reports a change of selection.
  void selectionChanged() noexcept { selectionKnown_ = false; }
  std::size_t selectedCount() const;
  void selectOnly(std::size_t row);
  // The row that has the keyboard focus; -1 when none has.
  int focusedRow() const;

  // A cell's text: the row's ID, offset, sizes and type.
  static std::wstring cellText(std::size_t row, const ListedEntry& entry, int column);
  std::wstring cellText(std::size_t row, int column) const;
  // The header caption of a column.
  static const wchar_t* columnCaption(int column);
  // The room a cell's text has in a column at the list's DPI.
  int textRoom(int column) const;

  // The room a column's caption has in the header at the list's DPI.
  int captionRoom(int column) const;

  // The parent forwards WM_DRAWITEM for the list here.
  void draw(const DRAWITEMSTRUCT& item) const;

 private:
  // The header's captions are drawn here too, with narrow margins: the
  // header's own would cut "Size (in bytes)" short in its 77 pixels.
  static LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
  void drawCaption(const DRAWITEMSTRUCT& item) const;

  HWND list_;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::vector<ListedEntry> rows_;
  mutable std::vector<bool> selected_;
  mutable bool selectionKnown_ = false;
};

}  // namespace zandrop::win32
