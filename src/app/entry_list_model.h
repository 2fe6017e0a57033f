#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

namespace zandrop {

// One row of the entry list: the values behind its five texts. The texts are
// made when shown, so 65,535 rows cost a few hundred KiB and no strings.
struct EntryRow {
  std::int32_t offset = 0;
  std::int32_t storedSize = 0;
  std::int32_t originalSize = 0;
  std::uint16_t entryType = 0;
};

// The rows of the entry list, in the order they were appended. Between
// beginUpdate and the matching endUpdate (the brackets nest and are counted)
// appended rows are held back from the view, which then learns of them all at
// once: a large archive fills the list in one step instead of 65,535.
class EntryListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    ColumnId,
    ColumnOffset,
    ColumnStoredSize,
    ColumnOriginalSize,
    ColumnType,
    ColumnCount
  };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void beginUpdate();
  void endUpdate();
  void clear();
  void append(const EntryRow& row);

  // Every row, shown or held back.
  int count() const { return static_cast<int>(rows_.size()); }
  // The text of sub-item n of a row: 0 Offset, 1 Size (in bytes),
  // 2 Orignial size, 3 type.
  QString subItemText(int row, int subItem) const;

 private:
  void showHeldRows();

  std::vector<EntryRow> rows_;
  int shown_ = 0;        // rows the view knows of
  int updateDepth_ = 0;  // open beginUpdate brackets
};

}  // namespace zandrop
