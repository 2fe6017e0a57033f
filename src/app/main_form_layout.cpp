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
#include "app/main_form.h"

namespace zandrop {

namespace {

// Makes a control as a child of parent, which then owns and deletes it. The geometry is in the
// parent's coordinates.
template <typename Control>
Control* Place(QWidget* parent, const char* name, QRect geometry, const QString& text = {}) {
  auto* control = new Control(parent);
  control->setObjectName(name);
  control->setGeometry(geometry);
  // A QTreeView has no setText; the discarded branch is never compiled for it, so one template
  // serves the list too.
  if constexpr (!std::is_same_v<Control, QTreeView>) control->setText(text);
  return control;
}

// The archive path and the output folder are shown, never typed into.
void MakeDisplayOnly(QLineEdit* edit) {
  // Disabling also keeps the focus out: Tab passes over the field although SetTabOrder lists it.
  edit->setEnabled(false);
  edit->setFrame(false);
  edit->setStyleSheet("QLineEdit { border: 1px solid palette(mid); }");
}

// The button gets no caption, so the tool tip is the only place its action is put into words.
QPushButton* MediaButton(QWidget* parent, const char* name, QRect geometry,
                         QStyle::StandardPixmap icon, const QString& toolTip) {
  auto* button = Place<QPushButton>(parent, name, geometry);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(toolTip);
  return button;
}

}  // namespace

// Runs first in the constructor, after the 8 point font is set: the control pointers have no value
// before it, and SetTabOrder and ConnectHandlers use them.
void TForm1::BuildControls() {
  // Labels first: they lie below every other control.
  Label1 = Place<QLabel>(this, "Label1", {360, 64, 121, 13});
  Label2 = Place<QLabel>(this, "Label2", {320, 80, 34, 13}, "entries:");
  Label3 = Place<QLabel>(this, "Label3", {320, 64, 31, 13}, "status:");
  Label4 = Place<QLabel>(this, "Label4", {360, 80, 121, 13});
  Label5 = Place<QLabel>(this, "Label5", {368, 160, 49, 26}, "Use\nExtension:");
  // These texts never change here, so each label takes the size its text needs in the window's
  // font; of the geometry above only the position remains. Label1 and Label4 start empty and are
  // filled later, so they keep their fixed room.
  for (QLabel* label : {Label2, Label3, Label5}) label->adjustSize();

  Button4 = Place<QPushButton>(this, "Button4", {320, 192, 121, 25}, "Extract selected");
  Button1 = Place<QPushButton>(this, "Button1", {8, 8, 121, 25}, "Select file");
  VoxFile = Place<QLineEdit>(this, "VoxFile", {136, 8, 345, 19});
  Button2 = Place<QPushButton>(this, "Button2", {320, 216, 121, 25}, "Extract all");
  Button3 = Place<QPushButton>(this, "Button3", {8, 32, 121, 25}, "Select output path");
  OutPath = Place<QLineEdit>(this, "OutPath", {136, 32, 345, 19});
  MakeDisplayOnly(VoxFile);
  MakeDisplayOnly(OutPath);

  ResList = Place<QTreeView>(this, "ResList", {8, 64, 305, 177});
  Entries = new TEntryListModel(this);
  ResList->setModel(Entries);
  ResList->setRootIsDecorated(false);
  ResList->setItemsExpandable(false);
  ResList->setUniformRowHeights(true);  // keeps 65,535 rows cheap to lay out
  ResList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // ForEachSelectedRow asks for rows selected as a whole, so a click must select every cell of its
  // row.
  ResList->setSelectionBehavior(QAbstractItemView::SelectRows);
  ResList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // ForEachSelectedRow passes a row's index on as its entry number, so the rows must stay in the
  // model's order.
  ResList->setSortingEnabled(false);
  ResList->setAllColumnsShowFocus(true);
  ResList->header()->setSectionsClickable(false);
  ResList->header()->setSectionsMovable(false);
  ResList->header()->setStretchLastSection(false);
  // One width per column, so ColumnCount must not exceed five. They add up to 277 of the list's
  // 305 pixels, which leaves 28 for the frame and a vertical scroll bar.
  const int widths[] = {30, 65, 77, 70, 35};
  for (int column = 0; column < TEntryListModel::ColumnCount; ++column)
    ResList->setColumnWidth(column, widths[column]);

  Button5 = MediaButton(this, "Button5", {320, 104, 25, 25}, QStyle::SP_MediaPlay, "Play selected");
  Button6 = MediaButton(this, "Button6", {352, 104, 25, 25}, QStyle::SP_MediaStop, "Stop current");
  Button7 = MediaButton(this, "Button7", {379, 104, 25, 25}, QStyle::SP_BrowserStop, "Stop all");

  def = Place<QCheckBox>(this, "def", {368, 136, 97, 17}, "as file ripper");
  QFont bold = def->font();
  bold.setBold(true);
  def->setFont(bold);
  def->setToolTip("Check this to rip the files.\nUse this with files other that LBA2 VOX files");

  CancBtn = Place<QPushButton>(this, "CancBtn", {10, 66, 75, 25}, "Cancel");
  // Hidden explicitly, so showing the window does not bring it up along with the other controls.
  CancBtn->hide();
  CancBtn->raise();  // over the list's top-left corner while shown

  Extent = Place<QLineEdit>(this, "Extent", {424, 160, 57, 21}, ".___");
  Button8 = Place<QPushButton>(this, "Button8", {416, 104, 65, 25}, "Run 1 file");

  // Must follow the last button made and come before BuildDialogs: the search takes in children at
  // any depth, and would reach the buttons inside the file dialogs as well.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

// Both dialogs are made once, owned by the window and used again; their start folders are set
// elsewhere, in FormShow and Button3Click.
void TForm1::BuildDialogs() {
  OpenVOX = new QFileDialog(this, "Select LBA2 VOX file");
  OpenVOX->setObjectName("OpenVOX");
  // Set ahead of the other properties, as Qt asks for this option.
  OpenVOX->setOption(QFileDialog::DontUseNativeDialog);
  OpenVOX->setAcceptMode(QFileDialog::AcceptOpen);
  OpenVOX->setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  OpenVOX->setNameFilters({"VOX files (*.vox)", "HQR files (*.hqr)", "All files (*)"});
  // No default suffix here: the dialog would add it to a chosen file that
  // has none, too. Button1Click adds it to typed names only.

  OutPathDlg = new QFileDialog(this, "Select output directory");
  OutPathDlg->setObjectName("OutPathDlg");
  OutPathDlg->setOption(QFileDialog::DontUseNativeDialog);
  // Has an effect only together with the Directory mode set below.
  OutPathDlg->setOption(QFileDialog::ShowDirsOnly);
  OutPathDlg->setFileMode(QFileDialog::Directory);
  OutPathDlg->setLabelText(QFileDialog::LookIn, "Output directory");
}

void TForm1::SetTabOrder() {
  const QList<QWidget*> chain = {Button1, VoxFile, Button2, Button3, OutPath, Button4, ResList,
                                 Button5, Button6, Button7, def,     CancBtn, Extent,  Button8};
  // Each call puts the second control right after the first, so the pairs must be linked from
  // front to back: 14 controls take 13 calls.
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

}  // namespace zandrop
