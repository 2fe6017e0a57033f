#include "app/entry_list_model.h"

namespace zandrop {

int EntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const ListedEntry& entry = rows_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case ColumnId:
      return QString::fromStdString(rowId(static_cast<std::size_t>(index.row()), entry));
    case ColumnOffset:
      return QString::number(entry.offset);
    case ColumnStoredSize:
      return QString::number(entry.header.storedSize);
    case ColumnOriginalSize:
      return QString::number(entry.header.originalSize);
    case ColumnType:
      return QString::number(entry.header.entryType);
    default:
      return {};
  }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[ColumnCount] = {"ID", "Offset", "Size (in bytes)",
                                                    "Orignial size", "type"};
  return section >= 0 && section < ColumnCount ? QString(captions[section]) : QVariant();
}

void EntryListModel::clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void EntryListModel::append(std::span<const ListedEntry> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  endInsertRows();
}

}  // namespace zandrop
