// The main window as the user sees it: every control with its text and start
// state, placed by the window's layout (session/window_layout.h) for the
// window's size. Sizes are logical pixels; Qt scales them with the screen.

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
#include "session/window_texts.h"

namespace zandrop {

namespace {

// The archive path and the output folder are shown, never typed into.
void makeDisplayOnly(QLineEdit* edit) {
  edit->setEnabled(false);
  edit->setFrame(false);
  edit->setStyleSheet("QLineEdit { border: 1px solid palette(mid); }");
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

template <typename Widget>
Widget* MainWindow::makeControl(Control role, const QString& text) {
  const ControlPlace& place = controlPlace(role);
  auto* control = new Widget(this);
  control->setObjectName(place.name);
  // Captions and tool tips come from the table both windows share.
  const std::string_view toolTip = controlToolTip(role);
  if (!toolTip.empty()) control->setToolTip(QString::fromUtf8(toolTip.data(), toolTip.size()));
  control->setGeometry(place.base.x, place.base.y, place.base.width, place.base.height);
  const std::string_view caption = controlCaption(role);
  if constexpr (!std::is_same_v<Widget, QTreeView>)
    control->setText(text.isEmpty() ? QString::fromUtf8(caption.data(), caption.size()) : text);
  if (place.sizedToText) control->adjustSize();
  placed_[static_cast<std::size_t>(role)] = control;
  return control;
}

void MainWindow::layOutControls() {
  const ScreenSize clientSize{width(), height()};
  for (const ControlPlace& place : windowLayout()) {
    const ScreenRect rect = placeAt(place, clientSize);
    QWidget* control = placed_[static_cast<std::size_t>(place.control)];
    if (place.sizedToText)
      control->move(rect.x, rect.y);
    else
      control->setGeometry(rect.x, rect.y, rect.width, rect.height);
  }
}

void MainWindow::buildControls() {
  // Made in the order of the layout: the labels first, below every other
  // control. The three captions never change and need no member.
  ui_.statusLabel = makeControl<QLabel>(Control::StatusLabel);
  makeControl<QLabel>(Control::EntryCountCaption);
  makeControl<QLabel>(Control::StatusCaption);
  ui_.entryCountLabel = makeControl<QLabel>(Control::EntryCountLabel);
  makeControl<QLabel>(Control::ExtensionCaption);

  ui_.extractSelectedButton = makeControl<QPushButton>(Control::ExtractSelectedButton);
  ui_.selectFileButton = makeControl<QPushButton>(Control::SelectFileButton);
  ui_.archivePathEdit = makeControl<QLineEdit>(Control::ArchivePathEdit);
  ui_.extractAllButton = makeControl<QPushButton>(Control::ExtractAllButton);
  ui_.outputFolderButton = makeControl<QPushButton>(Control::OutputFolderButton);
  ui_.outputFolderEdit = makeControl<QLineEdit>(Control::OutputFolderEdit);
  makeDisplayOnly(ui_.archivePathEdit);
  makeDisplayOnly(ui_.outputFolderEdit);

  QTreeView* view = ui_.entryView = makeControl<QTreeView>(Control::EntryView);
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

  ui_.playButton = makeControl<QPushButton>(Control::PlayButton);
  ui_.playButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  ui_.stopCurrentButton = makeControl<QPushButton>(Control::StopCurrentButton);
  ui_.stopCurrentButton->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  ui_.stopAllButton = makeControl<QPushButton>(Control::StopAllButton);
  ui_.stopAllButton->setIcon(stopAllIcon(ui_.stopAllButton));

  QCheckBox* ripperMode = ui_.ripperModeBox = makeControl<QCheckBox>(Control::RipperModeBox);
  QFont bold = ripperMode->font();
  bold.setBold(true);
  ripperMode->setFont(bold);

  ui_.cancelButton = makeControl<QPushButton>(Control::CancelButton);
  ui_.cancelButton->hide();

  ui_.extensionEdit =
      makeControl<QLineEdit>(Control::ExtensionEdit, shownText(session_.extension()));
  ui_.runFileButton = makeControl<QPushButton>(Control::RunFileButton);
  ui_.unpackBox = makeControl<QCheckBox>(Control::UnpackBox);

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
      ui_.stopAllButton,      ui_.ripperModeBox,    ui_.unpackBox,
      ui_.cancelButton,       ui_.extensionEdit,    ui_.runFileButton};
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

}  // namespace zandrop
