#include "app/entry_list_model.h"

namespace zandrop {

int TEntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int TEntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString TEntryListModel::SubItemText(int row, int subItem) const {
  const EntryRow& entry = rows_.at(static_cast<std::size_t>(row));
  switch (subItem) {
    case 0: return QString::number(entry.Offset);
    case 1: return QString::number(entry.StoredSize);
    case 2: return QString::number(entry.OriginalSize);
    case 3: return QString::number(entry.EntryType);
    default: return {};
  }
}

QVariant TEntryListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
  // The ID is the row count just after the row was appended: its index + 1.
  if (index.column() == ColumnId) return QString::number(index.row() + 1);
  return SubItemText(index.row(), index.column() - 1);
}

QVariant TEntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[ColumnCount] = {"ID", "Offset", "Size (in bytes)",
                                                     "Orignial size", "type"};
  return section >= 0 && section < ColumnCount ? QString(captions[section]) : QVariant();
}

void TEntryListModel::BeginUpdate() { ++updateDepth_; }

void TEntryListModel::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) ShowHeldRows();
}

void TEntryListModel::Clear() {
  beginResetModel();
  rows_.clear();
  shown_ = 0;
  endResetModel();
}

void TEntryListModel::Append(const EntryRow& row) {
  rows_.push_back(row);
  if (updateDepth_ == 0) ShowHeldRows();
}

void TEntryListModel::ShowHeldRows() {
  const int count = Count();
  if (count <= shown_) return;
  beginInsertRows({}, shown_, count - 1);
  shown_ = count;
  endInsertRows();
}

}  // namespace zandrop
