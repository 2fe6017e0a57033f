/*
 * Serves the appended rows to Qt views as a flat table. Changes to rows_ sit between begin and end
 * calls, which keep attached views in step.
 */
#include "app/entry_list_model.h"

#include "session/entry_columns.h"

namespace zandrop {

// A valid parent is a cell, and cells have no children here.
int EntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kEntryColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  return QString::fromStdString(cellText(row, rows_[row], index.column()));
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kEntryColumnCount)
    return {};
  const std::string_view caption = entryColumns()[static_cast<std::size_t>(section)].caption;
  return QString::fromUtf8(caption.data(), caption.size());
}

void EntryListModel::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void EntryListModel::append(std::span<const ListedEntry> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  // Qt takes the last row inclusively: 3 rows after 10 give 10 to 12. Empty input returned above,
  // as its last row would precede its first.
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  endInsertRows();
}

}  // namespace zandrop
