#include "app/entry_list_model.h"

namespace zandrop {

int EntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString EntryListModel::subItemText(int row, int subItem) const {
  const EntryRow& entry = rows_.at(static_cast<std::size_t>(row));
  switch (subItem) {
    case 0:
      return QString::number(entry.offset);
    case 1:
      return QString::number(entry.storedSize);
    case 2:
      return QString::number(entry.originalSize);
    case 3:
      return QString::number(entry.entryType);
    default:
      return {};
  }
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
  // The ID is the row count just after the row was appended: its index + 1.
  if (index.column() == ColumnId) return QString::number(index.row() + 1);
  return subItemText(index.row(), index.column() - 1);
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[ColumnCount] = {"ID", "Offset", "Size (in bytes)",
                                                    "Orignial size", "type"};
  return section >= 0 && section < ColumnCount ? QString(captions[section]) : QVariant();
}

void EntryListModel::beginUpdate() { ++updateDepth_; }

void EntryListModel::endUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) showHeldRows();
}

void EntryListModel::clear() {
  beginResetModel();
  rows_.clear();
  shown_ = 0;
  endResetModel();
}

void EntryListModel::append(const EntryRow& row) {
  rows_.push_back(row);
  if (updateDepth_ == 0) showHeldRows();
}

void EntryListModel::showHeldRows() {
  const int held = count();
  if (held <= shown_) return;
  beginInsertRows({}, shown_, held - 1);
  shown_ = held;
  endInsertRows();
}

}  // namespace zandrop
