// The box of "Put back folder…": the session's lines in lists that scroll,
// so that hundreds of files fit a box of a screen's height, and laid out by
// Qt's layouts, so that it reads the same at any scale.

#include "app/put_back_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/file_system_path.h"

namespace zandrop {

namespace {

// A list is as tall as its lines up to this many, then scrolls.
constexpr int kMostRowsShown = 10;
// The most of its screen's width a list takes for its longest line.
constexpr double kWidestShare = 0.8;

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
  list->setVisible(!lines.empty());
  for (const std::string& line : lines) {
    // A line wider than the box is cut short; its tip shows it whole.
    auto* item = new QListWidgetItem(shownText(line), list);
    item->setToolTip(item->text());
  }
  return list;
}

// The width of the longest line with its tick box and icon, in the list's
// own font, so that any scale of the screen fits it.
int widestLine(const QListWidget* list) {
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int row = 0; row < list->count(); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(list->item(row)->text()));
  const QStyle* style = list->style();
  return widest + style->pixelMetric(QStyle::PM_IndicatorWidth) +
         style->pixelMetric(QStyle::PM_SmallIconSize) + 4 * metrics.averageCharWidth();
}

// As tall as its lines, up to kMostRowsShown of them; a longer list scrolls
// and takes the room the box is given. As wide as its longest line, up to
// most; a line cut short ends in "…" and its tip shows it whole.
void fitToLines(QListWidget* list, int most) {
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int rows = std::clamp(list->count(), 1, kMostRowsShown);
  const int frame = 2 * list->frameWidth();
  const int height = rows * list->sizeHintForRow(0) + frame;
  list->setMinimumHeight(height);
  if (list->count() <= kMostRowsShown) list->setMaximumHeight(height);
  list->setMinimumWidth(std::min(widestLine(list), most) + frame +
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
  // Space or a click toggles the tick of the line with the focus.
  for (int row = 0; row < confirmable->count(); ++row) {
    QListWidgetItem* item = confirmable->item(row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  const QIcon refusedIcon = dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (int row = 0; row < refused->count(); ++row) refused->item(row)->setIcon(refusedIcon);
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  const int widest = static_cast<int>(screen->availableGeometry().width() * kWidestShare);
  for (QListWidget* list : {goingBack, confirmable, refused}) {
    fitToLines(list, widest);
    layout->addWidget(list, list->count() > kMostRowsShown ? 1 : 0);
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
