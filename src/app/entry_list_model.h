#pragma once

#include <QAbstractTableModel>
#include <span>
#include <vector>

#include "archive/entry_list.h"

namespace zandrop {

// The rows of the entry list as numbers, in the order they were appended;
// their texts (session/entry_columns.h) are made when shown, so 65,535 rows cost a few hundred KiB
// and no strings.
class EntryListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void clear();
  // Appends rows in one step: a large archive fills the list at once instead
  // of in 65,535 steps.
  void append(std::span<const ListedEntry> rows);

 private:
  std::vector<ListedEntry> rows_;
};

}  // namespace zandrop
