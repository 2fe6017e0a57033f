/*
 * Supplies the list's column captions, its cell texts and the longest text of each column.
 * cellLength and cellText switch over the same column numbers and must agree, because
 * longestCellTexts ranks rows by counted length and then makes text only for the winners. Results
 * for separate runs of rows can be merged with keepLonger.
 */
#include "session/entry_columns.h"

namespace zandrop {

namespace {

constexpr std::array<EntryColumn, kEntryColumnCount> kColumns{
    {{"ID", 30}, {"Offset", 65}, {"Size (in bytes)", 77}, {"Orignial size", 70}, {"type", 35}}};

// How many characters a number takes in decimal, its sign included.
int decimalLength(std::int64_t value) {
  // A negative value starts at 2, for sign and first digit: -120 goes through 120 and 12 to reach
  // 4. Negating as unsigned also holds for the smallest int64_t.
  int length = value < 0 ? 2 : 1;
  for (std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
       rest >= 10; rest /= 10)
    ++length;
  return length;
}

int cellLength(std::size_t row, const ListedEntry& entry, int column) {
  switch (column) {
    case 0:
      // Slot 11 with hiddenIndex 3 counts 2 + 1 + 1 = 4, the middle 1 being a separator; this has
      // to match what rowId writes.
      return entry.hidden() ? decimalLength(entry.slot + 1) + 1 + decimalLength(entry.hiddenIndex)
                            : decimalLength(static_cast<std::int64_t>(row) + 1);
    case 1:
      return decimalLength(entry.offset);
    case 2:
      return decimalLength(entry.header.storedSize);
    case 3:
      return decimalLength(entry.header.originalSize);
    case 4:
      return decimalLength(entry.header.entryType);
    default:
      return 0;
  }
}

}  // namespace

std::span<const EntryColumn> entryColumns() { return kColumns; }

std::string cellText(std::size_t row, const ListedEntry& entry, int column) {
  switch (column) {
    case 0:
      return rowId(row, entry);
    case 1:
      return std::to_string(entry.offset);
    case 2:
      return std::to_string(entry.header.storedSize);
    case 3:
      return std::to_string(entry.header.originalSize);
    case 4:
      return std::to_string(entry.header.entryType);
    default:
      return {};
  }
}

ColumnTexts longestCellTexts(std::span<const ListedEntry> rows, std::size_t firstRow) {
  // Lengths are counted without making the texts: a list of 65,535 rows
  // makes five texts, not 327,675.
  std::array<int, kEntryColumnCount> longest{};
  std::array<std::size_t, kEntryColumnCount> longestAt{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (int column = 0; column < kEntryColumnCount; ++column) {
      const int length = cellLength(firstRow + i, rows[i], column);
      // The first of equally long rows stays.
      if (length > longest[column]) {
        longest[column] = length;
        longestAt[column] = i;
      }
    }
  }
  ColumnTexts texts;
  // longestAt still holds zeros here, and rows[0] would not exist.
  if (rows.empty()) return texts;
  for (int column = 0; column < kEntryColumnCount; ++column)
    texts[column] = cellText(firstRow + longestAt[column], rows[longestAt[column]], column);
  return texts;
}

void keepLonger(ColumnTexts& kept, const ColumnTexts& more) {
  for (int column = 0; column < kEntryColumnCount; ++column)
    if (more[column].size() > kept[column].size()) kept[column] = more[column];
}

}  // namespace zandrop
