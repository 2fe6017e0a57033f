// The main window as the user sees it: every control with its place, size,
// text and start state. Sizes are logical pixels; Qt scales them with the screen.

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include "app/entry_list_model.h"
#include "app/main_window.h"

namespace zandrop {

namespace {

template <typename control>
control* place(QWidget* parent, const char* name, QRect geometry, const QString& text = {}) {
  auto* control = new control(parent);
  control->setObjectName(name);
  control->setGeometry(geometry);
  if constexpr (!std::is_same_v<control, QTreeView>) control->setText(text);
  return control;
}

// The archive path and the output folder are shown, never typed into.
void makeDisplayOnly(QLineEdit* edit) {
  edit->setEnabled(false);
  edit->setFrame(false);
  edit->setStyleSheet("QLineEdit { border: 1px solid palette(mid); }");
}

QPushButton* mediaButton(QWidget* parent, const char* name, QRect geometry,
                         QStyle::StandardPixmap icon, const QString& toolTip) {
  auto* button = place<QPushButton>(parent, name, geometry);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(toolTip);
  return button;
}

}  // namespace

void MainWindow::buildControls() {
  // Labels first: they lie below every other control.
  statusLabel = place<QLabel>(this, "statusLabel", {360, 64, 121, 13});
  entryCountCaption = place<QLabel>(this, "entryCountCaption", {320, 80, 34, 13}, "entries:");
  statusCaption = place<QLabel>(this, "statusCaption", {320, 64, 31, 13}, "status:");
  entryCountLabel = place<QLabel>(this, "entryCountLabel", {360, 80, 121, 13});
  extensionCaption = place<QLabel>(this, "extensionCaption", {368, 160, 49, 26}, "Use\nExtension:");
  for (QLabel* label : {entryCountCaption, statusCaption, extensionCaption}) label->adjustSize();

  extractSelectedButton = place<QPushButton>(this, "extractSelectedButton", {320, 192, 121, 25}, "Extract selected");
  selectFileButton = place<QPushButton>(this, "selectFileButton", {8, 8, 121, 25}, "Select file");
  archivePathEdit = place<QLineEdit>(this, "archivePathEdit", {136, 8, 345, 19});
  extractAllButton = place<QPushButton>(this, "extractAllButton", {320, 216, 121, 25}, "Extract all");
  outputFolderButton = place<QPushButton>(this, "outputFolderButton", {8, 32, 121, 25}, "Select output path");
  outputFolderEdit = place<QLineEdit>(this, "outputFolderEdit", {136, 32, 345, 19});
  makeDisplayOnly(archivePathEdit);
  makeDisplayOnly(outputFolderEdit);

  entryView = place<QTreeView>(this, "entryView", {8, 64, 305, 177});
  entryModel = new EntryListModel(this);
  entryView->setModel(entryModel);
  entryView->setRootIsDecorated(false);
  entryView->setItemsExpandable(false);
  entryView->setUniformRowHeights(true);  // keeps 65,535 rows cheap to lay out
  entryView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  entryView->setSelectionBehavior(QAbstractItemView::SelectRows);
  entryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  entryView->setSortingEnabled(false);
  entryView->setAllColumnsShowFocus(true);
  entryView->header()->setSectionsClickable(false);
  entryView->header()->setSectionsMovable(false);
  entryView->header()->setStretchLastSection(false);
  const int widths[] = {30, 65, 77, 70, 35};
  for (int column = 0; column < EntryListModel::ColumnCount; ++column)
    entryView->setColumnWidth(column, widths[column]);

  playButton = mediaButton(this, "playButton", {320, 104, 25, 25}, QStyle::SP_MediaPlay, "Play selected");
  stopCurrentButton = mediaButton(this, "stopCurrentButton", {352, 104, 25, 25}, QStyle::SP_MediaStop, "Stop current");
  stopAllButton = mediaButton(this, "stopAllButton", {379, 104, 25, 25}, QStyle::SP_BrowserStop, "Stop all");

  ripperModeBox = place<QCheckBox>(this, "ripperModeBox", {368, 136, 97, 17}, "as file ripper");
  QFont bold = ripperModeBox->font();
  bold.setBold(true);
  ripperModeBox->setFont(bold);
  ripperModeBox->setToolTip("Check this to rip the files.\nUse this with files other that LBA2 VOX files");

  cancelButton = place<QPushButton>(this, "cancelButton", {10, 66, 75, 25}, "Cancel");
  cancelButton->hide();
  cancelButton->raise();  // over the list's top-left corner while shown

  extensionEdit = place<QLineEdit>(this, "extensionEdit", {424, 160, 57, 21}, ".___");
  runFileButton = place<QPushButton>(this, "runFileButton", {416, 104, 65, 25}, "Run 1 file");

  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

void MainWindow::buildDialogs() {
  openArchiveDialog = new QFileDialog(this, "Select LBA2 VOX file");
  openArchiveDialog->setObjectName("openArchiveDialog");
  openArchiveDialog->setOption(QFileDialog::DontUseNativeDialog);
  openArchiveDialog->setAcceptMode(QFileDialog::AcceptOpen);
  openArchiveDialog->setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  openArchiveDialog->setNameFilters({"VOX files (*.vox)", "HQR files (*.hqr)", "All files (*)"});
  // No default suffix here: the dialog would add it to a chosen file that
  // has none, too. selectArchive adds it to typed names only.

  outputFolderDialog = new QFileDialog(this, "Select output directory");
  outputFolderDialog->setObjectName("outputFolderDialog");
  outputFolderDialog->setOption(QFileDialog::DontUseNativeDialog);
  outputFolderDialog->setOption(QFileDialog::ShowDirsOnly);
  outputFolderDialog->setFileMode(QFileDialog::Directory);
  outputFolderDialog->setLabelText(QFileDialog::LookIn, "Output directory");
}

void MainWindow::setTabOrder() {
  const QList<QWidget*> chain = {selectFileButton, archivePathEdit, extractAllButton, outputFolderButton, outputFolderEdit, extractSelectedButton, entryView,
                                 playButton, stopCurrentButton, stopAllButton, ripperModeBox,     cancelButton, extensionEdit,  runFileButton};
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

}  // namespace zandrop
