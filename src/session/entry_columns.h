#pragma once

// The entry list's columns as data both windows are built from: each one's
// caption, its least width, and the text of each cell.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "archive/entry_list.h"

namespace zandrop {

struct EntryColumn {
  std::string_view caption;
  int leastWidth;  // logical pixels; wide enough for the caption
};

inline constexpr int kEntryColumnCount = 5;

std::span<const EntryColumn> entryColumns();

// A cell's text: the row's ID, offset, stored size, original size and type.
std::string cellText(std::size_t row, const ListedEntry& entry, int column);

// For each column, the longest text among the rows, which start at row index
// firstRow: with it measured in the list's font, a column fits every value
// it shows. Empty where there are no rows.
using ColumnTexts = std::array<std::string, kEntryColumnCount>;
ColumnTexts longestCellTexts(std::span<const ListedEntry> rows, std::size_t firstRow);

// Of two sets of longest texts, the longer of each column.
void keepLonger(ColumnTexts& kept, const ColumnTexts& more);

}  // namespace zandrop
