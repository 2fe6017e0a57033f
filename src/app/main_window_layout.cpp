// The main window as the user sees it: every control with its place, size,
// text and start state. Sizes are logical pixels; Qt scales them with the screen.

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include "app/entry_list_model.h"
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "app/stop_all_icon.h"

namespace zandrop {

namespace {

template <typename Widget>
Widget* place(QWidget* parent, const char* name, QRect geometry, const QString& text = {}) {
  auto* control = new Widget(parent);
  control->setObjectName(name);
  control->setGeometry(geometry);
  if constexpr (!std::is_same_v<Widget, QTreeView>) control->setText(text);
  return control;
}

// The archive path and the output folder are shown, never typed into.
void makeDisplayOnly(QLineEdit* edit) {
  edit->setEnabled(false);
  edit->setFrame(false);
  edit->setStyleSheet("QLineEdit { border: 1px solid palette(mid); }");
}

QPushButton* mediaButton(QWidget* parent, const char* name, QRect geometry, const QIcon& icon,
                         const QString& toolTip) {
  auto* button = place<QPushButton>(parent, name, geometry);
  button->setIcon(icon);
  button->setToolTip(toolTip);
  return button;
}

// A dialog's completion list is a window of its own, without a parent. Left
// open when its dialog closes, it would stay on screen and take the next
// click, so every popup of the dialog closes with it.
void closePopupsWithDialog(QDialog* dialog) {
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
      if (completer->popup() != nullptr) completer->popup()->hide();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->windowType() == Qt::Popup && dialog->isAncestorOf(window)) window->hide();
  });
}

// The list's cells are narrow for what they show (ten digits in 65 pixels):
// their text keeps one pixel from the cell's edges instead of the style's three.
class NarrowCellStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_FocusFrameHMargin) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

void MainWindow::buildControls() {
  // Labels first: they lie below every other control. The three captions
  // never change and need no member.
  ui_.statusLabel = place<QLabel>(this, "statusLabel", {360, 64, 121, 13});
  auto* entryCountCaption = place<QLabel>(this, "entryCountCaption", {320, 80, 34, 13}, "entries:");
  auto* statusCaption = place<QLabel>(this, "statusCaption", {320, 64, 31, 13}, "status:");
  ui_.entryCountLabel = place<QLabel>(this, "entryCountLabel", {360, 80, 121, 13});
  auto* extensionCaption =
      place<QLabel>(this, "extensionCaption", {368, 160, 49, 26}, "Use\nExtension:");
  for (QLabel* caption : {entryCountCaption, statusCaption, extensionCaption})
    caption->adjustSize();

  ui_.extractSelectedButton =
      place<QPushButton>(this, "extractSelectedButton", {320, 192, 121, 25}, "Extract selected");
  ui_.selectFileButton =
      place<QPushButton>(this, "selectFileButton", {8, 8, 121, 25}, "Select file");
  ui_.archivePathEdit = place<QLineEdit>(this, "archivePathEdit", {136, 8, 345, 19});
  ui_.extractAllButton =
      place<QPushButton>(this, "extractAllButton", {320, 216, 121, 25}, "Extract all");
  ui_.outputFolderButton =
      place<QPushButton>(this, "outputFolderButton", {8, 32, 121, 25}, "Select output path");
  ui_.outputFolderEdit = place<QLineEdit>(this, "outputFolderEdit", {136, 32, 345, 19});
  makeDisplayOnly(ui_.archivePathEdit);
  makeDisplayOnly(ui_.outputFolderEdit);

  QTreeView* view = ui_.entryView = place<QTreeView>(this, "entryView", {8, 64, 305, 177});
  ui_.entryModel = new EntryListModel(this);
  ui_.entryModel->setObjectName("entryModel");
  view->setModel(ui_.entryModel);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  auto* cellStyle = new NarrowCellStyle;
  cellStyle->setParent(view);
  view->setStyle(cellStyle);
  view->setUniformRowHeights(true);  // keeps 65,535 rows cheap to lay out
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(false);
  view->setAllColumnsShowFocus(true);
  view->header()->setSectionsClickable(false);
  view->header()->setSectionsMovable(false);
  view->header()->setStretchLastSection(false);
  const int widths[] = {30, 65, 77, 70, 35};
  for (int column = 0; column < EntryListModel::ColumnCount; ++column)
    view->setColumnWidth(column, widths[column]);

  ui_.playButton = mediaButton(this, "playButton", {320, 104, 25, 25},
                               style()->standardIcon(QStyle::SP_MediaPlay), "Play selected");
  ui_.stopCurrentButton = mediaButton(this, "stopCurrentButton", {352, 104, 25, 25},
                                      style()->standardIcon(QStyle::SP_MediaStop), "Stop current");
  ui_.stopAllButton = mediaButton(this, "stopAllButton", {379, 104, 25, 25}, QIcon(), "Stop all");
  ui_.stopAllButton->setIcon(stopAllIcon(ui_.stopAllButton));

  QCheckBox* ripperMode = ui_.ripperModeBox =
      place<QCheckBox>(this, "ripperModeBox", {368, 136, 97, 17}, "as file ripper");
  QFont bold = ripperMode->font();
  bold.setBold(true);
  ripperMode->setFont(bold);
  ripperMode->setToolTip(
      "Check this to rip the files.\nUse this with files other that LBA2 VOX files");

  ui_.cancelButton = place<QPushButton>(this, "cancelButton", {10, 66, 75, 25}, "Cancel");
  ui_.cancelButton->hide();
  ui_.cancelButton->raise();  // over the list's top-left corner while shown

  ui_.extensionEdit =
      place<QLineEdit>(this, "extensionEdit", {424, 160, 57, 21}, shownText(session_.extension()));
  ui_.runFileButton = place<QPushButton>(this, "runFileButton", {416, 104, 65, 25}, "Run 1 file");

  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

void MainWindow::buildDialogs() {
  auto* open = ui_.openArchiveDialog = new QFileDialog(this, "Select LBA2 VOX file");
  open->setObjectName("openArchiveDialog");
  open->setOption(QFileDialog::DontUseNativeDialog);
  open->setAcceptMode(QFileDialog::AcceptOpen);
  open->setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  // Both kinds of archive in either letter case are shown at first.
  open->setNameFilters({"Archives (*.vox *.VOX *.hqr *.HQR)", "VOX files (*.vox)",
                        "HQR files (*.hqr)", "All files (*)"});
  // No default suffix here: the dialog would add it to a chosen file that
  // has none, too. selectArchive() adds it to typed names only.

  auto* output = ui_.outputFolderDialog = new QFileDialog(this, "Select output directory");
  output->setObjectName("outputFolderDialog");
  output->setOption(QFileDialog::DontUseNativeDialog);
  output->setOption(QFileDialog::ShowDirsOnly);
  output->setFileMode(QFileDialog::Directory);
  output->setLabelText(QFileDialog::LookIn, "Output directory");

  // Asks for the file that replaces an entry; its filters follow the mode.
  auto* replacement = ui_.replaceFileDialog = new QFileDialog(this, "Replace with file");
  replacement->setObjectName("replaceFileDialog");
  replacement->setOption(QFileDialog::DontUseNativeDialog);
  replacement->setAcceptMode(QFileDialog::AcceptOpen);
  replacement->setFileMode(QFileDialog::ExistingFile);

  for (QFileDialog* dialog : {open, output, replacement}) closePopupsWithDialog(dialog);
}

void MainWindow::setTabOrder() {
  const QList<QWidget*> chain = {
      ui_.selectFileButton,   ui_.archivePathEdit,  ui_.extractAllButton,
      ui_.outputFolderButton, ui_.outputFolderEdit, ui_.extractSelectedButton,
      ui_.entryView,          ui_.playButton,       ui_.stopCurrentButton,
      ui_.stopAllButton,      ui_.ripperModeBox,    ui_.cancelButton,
      ui_.extensionEdit,      ui_.runFileButton};
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

}  // namespace zandrop
