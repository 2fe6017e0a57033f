// The box of "Put back folder…": the session's lines in lists that scroll,
// so that hundreds of files fit a box of a screen's height, and laid out by
// Qt's layouts, so that it reads the same at any scale.

#include "app/put_back_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/file_system_path.h"

namespace zandrop {

namespace {

// A list is as tall as its lines up to this many, then scrolls.
constexpr int kMostRowsShown = 10;

QLabel* wrappedLabel(const std::string& text, const char* name, QWidget* owner) {
  auto* label = new QLabel(shownText(text), owner);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// One list of lines, shown only when it has any.
QListWidget* lineList(const std::vector<std::string>& lines, const char* name, QWidget* owner) {
  auto* list = new QListWidget(owner);
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setUniformItemSizes(true);
  list->setVisible(!lines.empty());
  for (const std::string& line : lines) list->addItem(shownText(line));
  return list;
}

// Tall enough for its lines (up to kMostRowsShown), wide enough for the
// longest, both in the list's own font, so any scale of the screen fits.
void fitToLines(QListWidget* list) {
  const int rows = std::clamp(list->count(), 1, kMostRowsShown);
  const int frame = 2 * list->frameWidth();
  list->setMinimumHeight(rows * list->sizeHintForRow(0) + frame);
  list->setMinimumWidth(std::min(list->sizeHintForColumn(0), 900) + frame +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

}  // namespace

std::optional<std::vector<bool>> askPutBack(QWidget* owner, const PutBackBox& box) {
  QDialog dialog(owner);
  dialog.setObjectName("putBackBox");
  dialog.setWindowTitle(shownText(box.title));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(wrappedLabel(box.summary, "summaryLabel", &dialog));

  QListWidget* goingBack = lineList(box.goingBack, "goingBackList", &dialog);
  QListWidget* confirmable = lineList(box.confirmable, "confirmableList", &dialog);
  QListWidget* refused = lineList(box.refused, "refusedList", &dialog);
  // A tick is a choice made item by item: Space or a click toggles it.
  confirmable->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int row = 0; row < confirmable->count(); ++row) {
    QListWidgetItem* item = confirmable->item(row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  const QIcon refusedIcon = dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (int row = 0; row < refused->count(); ++row) refused->item(row)->setIcon(refusedIcon);
  for (QListWidget* list : {goingBack, confirmable, refused}) {
    fitToLines(list);
    layout->addWidget(list, list->count());
  }
  if (!box.note.empty()) layout->addWidget(wrappedLabel(box.note, "noteLabel", &dialog));

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* accept =
      buttons->addButton(shownText(box.acceptCaption), QDialogButtonBox::AcceptRole);
  accept->setObjectName("putBackButton");
  accept->setEnabled(box.canAccept);
  QPushButton* cancel =
      buttons->addButton(shownText(box.cancelCaption), QDialogButtonBox::RejectRole);
  cancel->setObjectName("cancelButton");
  // Return presses Put back wherever the focus is, except on Cancel itself.
  accept->setDefault(box.canAccept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // The ticks come first for the keyboard; without any, the default button.
  if (confirmable->count() > 0) {
    confirmable->setCurrentRow(0);
    confirmable->setFocus();
  } else {
    (box.canAccept ? accept : cancel)->setFocus();
  }

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<bool> ticks;
  for (int row = 0; row < confirmable->count(); ++row)
    ticks.push_back(confirmable->item(row)->checkState() == Qt::Checked);
  return ticks;
}

}  // namespace zandrop
