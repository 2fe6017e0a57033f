// The entry list as a Windows list: Ctrl+A, columns that fit their values at
// any DPI, and rows drawn once when the window grows.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "session/entry_columns.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "win32/window_rig.h"

namespace zandrop::test {
namespace {

std::string smallArchive(int entries) {
  ArchiveBuilder builder;
  for (int i = 0; i < entries; ++i) builder.entry("entry " + std::to_string(i), 0);
  return builder.stop().build();
}

TEST(Win32EntryListTest, CtrlASelectsEveryRow) {
  TempDir dir;
  WindowRig rig;
  rig.open(dir.write("DATA.HQR", smallArchive(5)));
  HWND list = rig.control(Control::EntryView);
  SetFocus(list);
  rig.selectRows({1, 2});
  ASSERT_TRUE(rig.window().entryList().rowSelected(1));
  ASSERT_FALSE(rig.window().entryList().rowSelected(0));

  rig.key(list, 'A', WindowRig::Ctrl::Down);
  EXPECT_EQ(rig.selectedCount(), 5);
  for (std::size_t row = 0; row < 5; ++row) EXPECT_TRUE(rig.window().entryList().rowSelected(row));
}

// The widest cell text of each column, measured in the list's font.
int widestCell(WindowRig& rig, int column) {
  HWND list = rig.control(Control::EntryView);
  HDC dc = GetDC(list);
  const HGDIOBJ old = SelectObject(dc, rig.window().entryList().font());
  int widest = 0;
  for (int row = 0; row < rig.rowCount(); ++row) {
    const std::wstring text = rig.cell(row, column);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return widest;
}

int captionWidth(WindowRig& rig, int column) {
  HWND list = rig.control(Control::EntryView);
  HDC dc = GetDC(list);
  const HGDIOBJ old = SelectObject(dc, rig.window().entryList().font());
  const std::string_view caption = entryColumns()[column].caption;
  const std::wstring text(caption.begin(), caption.end());
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx;
}

// Five-digit IDs and the hidden entry's "10000_1" need more than the ID
// column's least width; every value and caption fits, at 96 dpi and after
// a move to a monitor of 144 dpi, and a smaller archive narrows the columns
// again.
TEST(Win32EntryListTest, ColumnsFitTheirWidestValueAt96And144Dpi) {
  TempDir dir;
  ArchiveBuilder builder;
  for (int i = 0; i < 10000; ++i) builder.entry(std::string(i % 7, 'x'), 0);
  const std::string path =
      dir.write("BIG.HQR", builder.hidden("no slot points here").stop().build());
  WindowRig rig;
  rig.open(path);
  ASSERT_EQ(rig.rowCount(), 10001);
  ASSERT_EQ(rig.cell(10000, 0), L"10000_1");
  const win32::EntryList& list = rig.window().entryList();
  HWND view = rig.control(Control::EntryView);

  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    if (rig.window().dpi() != dpi) rig.moveToDpi(dpi);
    for (int column = 0; column < kEntryColumnCount; ++column) {
      SCOPED_TRACE(entryColumns()[column].caption);
      EXPECT_LE(widestCell(rig, column), list.textRoom(column));
      EXPECT_LE(captionWidth(rig, column), list.captionRoom(column));
      EXPECT_GE(ListView_GetColumnWidth(view, column),
                MulDiv(entryColumns()[column].leastWidth, dpi, 96));
    }
    EXPECT_GT(ListView_GetColumnWidth(view, 0), MulDiv(entryColumns()[0].leastWidth, dpi, 96));
  }

  rig.open(dir.write("SMALL.HQR", smallArchive(3)));
  EXPECT_EQ(ListView_GetColumnWidth(view, 0), MulDiv(entryColumns()[0].leastWidth, 144, 96));
}

struct MenuLine {
  bool separator;
  std::wstring caption;  // with the shortcut after a tab
  bool enabled;
  bool operator==(const MenuLine&) const = default;
};

std::vector<MenuLine> menuLines(HMENU menu) {
  std::vector<MenuLine> lines;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t caption[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    const bool separator = (state & MF_SEPARATOR) != 0;
    lines.push_back({separator, caption, !separator && (state & MF_GRAYED) == 0});
  }
  return lines;
}

// The menu is the session's table: a line above the row commands, the
// shortcut after a tab, each item on only when its command may start.
TEST(Win32EntryListTest, TheMenuHoldsTheSessionsItemsOnWhenTheirCommandsMayStart) {
  TempDir dir;
  WindowRig rig;
  // Replace wants one selected row, the other row commands any.
  const auto menu = [](bool putBack, bool rowCommands) {
    return std::vector<MenuLine>{{false, L"Replace with file\u2026", rowCommands},
                                 {false, L"Put back folder\u2026", putBack},
                                 {false, L"Undo\tCtrl+Z", false},
                                 {true, L"", false},
                                 {false, L"Extract selected", rowCommands},
                                 {false, L"Play", rowCommands},
                                 {false, L"Run 1 file", rowCommands},
                                 {false, L"Open output folder", true}};
  };
  HMENU entryMenu = rig.window().entryList().menu();
  EXPECT_EQ(menuLines(entryMenu), menu(false, false));
  rig.open(dir.write("DATA.HQR", smallArchive(3)));
  EXPECT_EQ(menuLines(entryMenu), menu(true, false));
  rig.selectRows({1});
  EXPECT_EQ(menuLines(entryMenu), menu(true, true));
}

// How often each row was drawn, counted from the window's WM_DRAWITEM.
std::map<UINT, int>& drawCounts() {
  static std::map<UINT, int> counts;
  return counts;
}

LRESULT CALLBACK countDraws(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR list) {
  if (message == WM_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item.hwndItem == reinterpret_cast<HWND>(list)) ++drawCounts()[item.itemID];
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// A list that grows shows each of its rows once. Scrolled to its end, it
// scrolls back to fill the room it gained, and every row it shows is drawn
// at its new place: rows left where they were would show twice.
TEST(Win32EntryListTest, RowsAreDrawnOnceAfterTheWindowGrows) {
  const struct {
    const char* name;
    bool atEnd;
  } cases[] = {{"at the top", false}, {"scrolled to the end", true}};
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    TempDir dir;
    WindowRig rig;
    rig.open(dir.write("DATA.HQR", smallArchive(300)));
    HWND window = rig.window().handle();
    HWND list = rig.control(Control::EntryView);
    if (testCase.atEnd) ListView_EnsureVisible(list, 299, FALSE);
    UpdateWindow(window);
    rig.pump();
    const int topBefore = ListView_GetTopIndex(list);

    drawCounts().clear();
    SetWindowSubclass(window, &countDraws, 1, reinterpret_cast<DWORD_PTR>(list));
    RECT client{};
    GetClientRect(window, &client);
    rig.resizeClient(client.right + 200, client.bottom + 150);
    UpdateWindow(window);
    rig.pump();
    RemoveWindowSubclass(window, &countDraws, 1);

    const int top = ListView_GetTopIndex(list);
    const int shown = ListView_GetCountPerPage(list);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(top < topBefore, testCase.atEnd);
    // At the top, the rows shown already stay as they were drawn.
    if (testCase.atEnd) {
      for (int row = top; row < top + shown; ++row) {
        EXPECT_EQ(drawCounts()[static_cast<UINT>(row)], 1) << "row " << row;
      }
    }
    for (const auto& [row, count] : drawCounts()) EXPECT_LE(count, 1) << "row " << row;
  }
}

}  // namespace
}  // namespace zandrop::test
