#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

namespace zandrop {

// One row of the entry list: the values behind its five texts. The texts are
// made when shown, so 65,535 rows cost a few hundred KiB and no strings.
struct EntryRow {
  std::int32_t Offset = 0;
  std::int32_t StoredSize = 0;
  std::int32_t OriginalSize = 0;
  std::uint16_t EntryType = 0;
};

// The rows of the entry list, in the order they were appended. Between
// BeginUpdate and the matching EndUpdate (the brackets nest and are counted)
// appended rows are held back from the view, which then learns of them all at
// once: a large archive fills the list in one step instead of 65,535.
class TEntryListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColumnId, ColumnOffset, ColumnStoredSize, ColumnOriginalSize, ColumnType, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void BeginUpdate();
  void EndUpdate();
  void Clear();
  void Append(const EntryRow& row);

  // Every row, shown or held back.
  int Count() const { return static_cast<int>(rows_.size()); }
  // The text of sub-item n of a row: 0 Offset, 1 Size (in bytes),
  // 2 Orignial size, 3 type.
  QString SubItemText(int row, int subItem) const;

 private:
  void ShowHeldRows();

  std::vector<EntryRow> rows_;
  int shown_ = 0;        // rows the view knows of
  int updateDepth_ = 0;  // open BeginUpdate brackets
};

}  // namespace zandrop
