// The main window as the user sees it: every control of the session's layout
// with its kind, text and tool tip, placed for the window's size, and wired
// to the session. Sizes are logical pixels; Qt scales them with the screen.

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include "app/elided_label.h"
#include "app/entry_list_model.h"
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "app/stop_all_icon.h"
#include "session/window_controls.h"
#include "session/window_texts.h"

namespace zandrop {

namespace {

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
// Pixels between a cell's text and its edges with that style, both sides.
constexpr int kCellMargins = 2 * (0 + 1);

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

QIcon mediaIcon(Control role, QWidget* button) {
  switch (role) {
    case Control::PlayButton:
      return button->style()->standardIcon(QStyle::SP_MediaPlay);
    case Control::StopCurrentButton:
      return button->style()->standardIcon(QStyle::SP_MediaStop);
    default:
      return stopAllIcon(button);
  }
}

}  // namespace

QWidget* MainWindow::makeControl(const ControlPlace& place) {
  const Control role = place.control;
  const QString caption = qText(controlCaption(role));
  QWidget* control = nullptr;
  switch (place.kind) {
    case ControlKind::Line:
      control = new ElidedLabel(this);
      break;
    case ControlKind::Caption:
      control = new QLabel(caption, this);
      break;
    case ControlKind::PathBox: {
      // A path shown, never typed into.
      auto* box = new QLineEdit(this);
      box->setEnabled(false);
      box->setFrame(false);
      box->setStyleSheet("QLineEdit { border: 1px solid palette(mid); }");
      control = box;
      break;
    }
    case ControlKind::Button:
    case ControlKind::MediaButton: {
      auto* button = new QPushButton(caption, this);
      if (place.kind == ControlKind::MediaButton) button->setIcon(mediaIcon(role, button));
      // No button is the window's default; Return presses the focused one.
      button->setAutoDefault(false);
      button->installEventFilter(this);
      connect(button, &QPushButton::clicked, this, [this, role] { session_.press(role); });
      control = button;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(caption, this);
      connect(box, &QCheckBox::toggled, this,
              [this, role](bool checked) { session_.toggle(role, checked); });
      control = box;
      break;
    }
    case ControlKind::TextBox: {
      auto* box = new QLineEdit(shownText(session_.extension()), this);
      connect(box, &QLineEdit::textChanged, this,
              [this, role](const QString& text) { session_.edit(role, fileSystemPath(text)); });
      control = box;
      break;
    }
    case ControlKind::EntryList:
      entryView_ = new QTreeView(this);
      buildEntryView(entryView_);
      control = entryView_;
      break;
    case ControlKind::ProgressBar:
      progressBar_ = new QProgressBar(this);
      progressBar_->setTextVisible(true);
      progressBar_->setAlignment(Qt::AlignCenter);
      control = progressBar_;
      break;
  }
  control->setObjectName(place.name);
  const std::string_view toolTip = controlToolTip(role);
  if (!toolTip.empty()) control->setToolTip(qText(toolTip));
  if (place.bold) {
    QFont bold = control->font();
    bold.setBold(true);
    control->setFont(bold);
  }
  control->setGeometry(place.base.x, place.base.y, place.base.width, place.base.height);
  if (place.sizedToText) control->adjustSize();
  return control;
}

void MainWindow::buildControls() {
  // Made in the order of the layout: the first lie below the later ones.
  for (const ControlPlace& place : windowLayout())
    placed_[static_cast<std::size_t>(place.control)] = makeControl(place);
  // Shown while the session says so.
  control(Control::CancelButton)->hide();
  progressBar_->hide();
  // A click on Cancel leaves the focus where it was; Tab to it notes where
  // the focus came from.
  control(Control::CancelButton)->setFocusPolicy(Qt::TabFocus);
  focusWatch_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (to == control(Control::CancelButton)) focusBeforeCancel_ = from;
      });
}

void MainWindow::buildEntryView(QTreeView* view) {
  entryModel_ = new EntryListModel(this);
  entryModel_->setObjectName("entryModel");
  view->setModel(entryModel_);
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
  view->setTextElideMode(Qt::ElideRight);  // a text too long for its column ends in "…"
  view->header()->setSectionsClickable(false);
  view->header()->setSectionsMovable(false);
  view->header()->setStretchLastSection(false);
  fitColumns();
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { session_.selectionChanged(); });
  // Double-click or Return on a row: the session ignores it while a command runs.
  connect(view, &QAbstractItemView::activated, this, [this] { session_.run(Command::Activate); });
}

void MainWindow::fitColumns() {
  const QFontMetrics metrics(entryView_->font());
  const std::span<const EntryColumn> columns = entryColumns();
  for (int column = 0; column < kEntryColumnCount; ++column) {
    const int needed = metrics.horizontalAdvance(shownText(longestCells_[column])) + kCellMargins;
    entryView_->setColumnWidth(column, std::max(columns[column].leastWidth, needed));
  }
}

void MainWindow::layOutControls() {
  const ScreenSize clientSize{width(), height()};
  for (const ControlPlace& place : windowLayout()) {
    const ScreenRect rect = placeAt(place, clientSize);
    if (place.sizedToText)
      control(place.control)->move(rect.x, rect.y);
    else
      control(place.control)->setGeometry(rect.x, rect.y, rect.width, rect.height);
  }
}

void MainWindow::setTabOrder() {
  const std::span<const Control> chain = tabOrder();
  for (std::size_t i = 0; i + 1 < chain.size(); ++i)
    QWidget::setTabOrder(control(chain[i]), control(chain[i + 1]));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Return presses the focused button, as Space does.
  if (event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      if (button->isEnabled()) button->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zandrop
