// The window as it first shows: its controls, their places, texts and tab
// order, its dialogs, and which controls a running command leaves usable.

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/error_box.h"
#include "archive/archive.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
// Compares the window with fixed numbers, texts and orders, so a deliberate change to the window
// has to be made here as well. Every test gets a new window from init(), and most read it as it
// first shows; those that need all the commands on first call openWithOneRowSelected(), which
// loads a small archive. The checks of text widths take fonts and margins from the running style
// and collect each misfit before failing, so one run reports them all. Several numbers in
// textsFitTheirControls() repeat positions from layout_data() and must move with them.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  void init() { driver_ = std::make_unique<WindowDriver>(); }
  void cleanup() { driver_.reset(); }

  void startState();
  void layout_data();
  void layout();
  void listColumns();
  void tabOrder();
  void returnPressesTheFocusedButton();
  void columnsFitTheirLongestValues();
  void applicationTitle();
  void commandDisablesOtherCommands();
  void textsFitTheirControls();
  void stopAllIconFollowsThePalette();

 private:
  // An archive open with one row selected: every command is on.
  void openWithOneRowSelected();

  // Renewed for every test, unlike the folder below.
  std::unique_ptr<WindowDriver> driver_;
  // One folder for the whole run, as init() does not renew it. Tests share the names in it, so an
  // archive written here must not rely on the folder being empty.
  TempDir archives_;
};

void WindowLayoutTest::startState() {
  // The program folder when it can be written to (as in a build folder),
  // else the home folder.
  const QString programFolder = QCoreApplication::applicationDirPath();
  // The same choice the program has to make, worked out again from the folder this test program
  // runs in, so the test holds for both kinds of folder.
  const QString folder = QFileInfo(programFolder).isWritable() ? programFolder : QDir::homePath();
  // The output folder ends in a slash, while the chooser's folder below does not.
  QCOMPARE(driver_->window().outputFolder(), folder + "/");
  QCOMPARE(driver_->text("outputFolderEdit"), folder + "/");
  QCOMPARE(driver_->archiveChooserFolder(), folder);
  QCOMPARE(driver_->rowCount(), 0);
  QVERIFY(driver_->control<QPushButton>("cancelButton")->isHidden());
  QCOMPARE(driver_->text("statusLabel"), QString());
  // Empty and not "0": no archive has been listed yet.
  QCOMPARE(driver_->text("entryCountLabel"), QString());
  QVERIFY(!driver_->control<QCheckBox>("ripperModeBox")->isChecked());
  QVERIFY(!driver_->control<QCheckBox>("unpackBox")->isChecked());
  QCOMPARE(driver_->text("extensionEdit"), QString(".___"));
  QCOMPARE(driver_->text("archivePathEdit"), QString());
  // The two path boxes only show a path. Being disabled, they are also left out of the tab order.
  QVERIFY(!driver_->control<QLineEdit>("archivePathEdit")->isEnabled());
  QVERIFY(!driver_->control<QLineEdit>("outputFolderEdit")->isEnabled());
  QCOMPARE(driver_->window().windowTitle(), QString("Zandrop " ZANDROP_VERSION));
  // The first start: the smallest size, which fits the 800 x 600 screen, at
  // its place.
  QCOMPARE(driver_->window().size(), QSize(487, 250));
  QCOMPARE(driver_->window().geometry().topLeft(), QPoint(209, 146));
  QCOMPARE(driver_->window().minimumSize(), QSize(487, 250));

  const QFileDialog* open = driver_->control<QFileDialog>("openArchiveDialog");
  QCOMPARE(open->windowTitle(), QString("Select LBA2 VOX file"));
  QCOMPARE(open->nameFilters(),
           QStringList({"Archives (*.vox *.VOX *.hqr *.HQR)", "VOX files (*.vox *.VOX)",
                        "HQR files (*.hqr *.HQR)", "All files (*)"}));
  // The first filter is the one selected, so both kinds of archive show without a change.
  QCOMPARE(open->selectedNameFilter(), QString("Archives (*.vox *.VOX *.hqr *.HQR)"));
  // AnyFile accepts a name that does not exist. The program needs this to add the default
  // extension to a typed name and to show its own error box for a missing file.
  QCOMPARE(open->fileMode(), QFileDialog::AnyFile);
  QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
  // Qt's own dialog is made of widgets that a test can find and type into; a native one would
  // offer none.
  QVERIFY(open->testOption(QFileDialog::DontUseNativeDialog));
  const QFileDialog* output = driver_->control<QFileDialog>("outputFolderDialog");
  QCOMPARE(output->windowTitle(), QString("Select output directory"));
  QCOMPARE(output->fileMode(), QFileDialog::Directory);
  QVERIFY(output->testOption(QFileDialog::DontUseNativeDialog));
}

void WindowLayoutTest::layout_data() {
  // A zero size means the control sizes itself to its text; only its place is fixed.
  QTest::addColumn<QString>("name");
  // Position and size in the window's coordinates, as x, y, width and height. The list at 8, 64
  // with size 305 x 177 covers x from 8 to 312, which leaves seven pixels before the buttons at
  // 320.
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("toolTip");

  const QString ripperTip =
      "Check this to rip the files.\nUse this with files other that LBA2 VOX files";
  // Gives each control its fields in one line; the loop below turns every line into a test row.
  struct Row {
    const char* name;
    QRect geometry;
    QString text;
    QString toolTip;
  };
  const Row rows[] = {
      {"statusLabel", {360, 64, 121, 13}, "", ""},
      {"entryCountCaption", {320, 80, 0, 0}, "entries:", ""},
      {"statusCaption", {320, 64, 0, 0}, "status:", ""},
      {"entryCountLabel", {360, 80, 121, 13}, "", ""},
      {"extensionCaption", {368, 160, 0, 0}, "Use\nExtension:", ""},
      {"extractSelectedButton", {320, 192, 121, 24}, "Extract selected", ""},
      {"selectFileButton", {8, 8, 121, 24}, "Select file", ""},
      {"archivePathEdit", {136, 8, 345, 19}, "", ""},
      {"extractAllButton", {320, 216, 121, 25}, "Extract all", ""},
      {"outputFolderButton", {8, 32, 121, 25}, "Select output path", ""},
      {"entryView", {8, 64, 305, 177}, "", ""},
      {"playButton", {320, 104, 25, 25}, "", "Play selected"},
      {"stopCurrentButton", {352, 104, 25, 25}, "", "Stop current"},
      {"stopAllButton", {379, 104, 25, 25}, "", "Stop all"},
      {"ripperModeBox", {320, 136, 97, 17}, "as file ripper", ripperTip},
      {"cancelButton", {320, 160, 46, 25}, "Cancel", ""},
      {"extensionEdit", {424, 160, 57, 21}, ".___", ""},
      {"runFileButton", {416, 104, 65, 25}, "Run 1 file", ""},
      {"unpackBox",
       {424, 136, 57, 17},
       "Unpack",
       "Write packed entries (types 1 and 2) as their original bytes"},
  };
  // The control's name also serves as the row's tag, so a failure names the control.
  for (const Row& row : rows)
    QTest::newRow(row.name) << QString(row.name) << row.geometry << row.text << row.toolTip;
  // outputFolderEdit's text is the output folder, checked with the start state.
  QTest::newRow("outputFolderEdit") << "outputFolderEdit" << QRect(136, 32, 345, 19) << ""
                                    << "";
}

void WindowLayoutTest::layout() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(QString, toolTip);

  // Only direct children are searched. Their geometry is relative to the window, and a widget of
  // the same name inside a dialog cannot be taken by mistake.
  auto* control = driver_->window().findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  QVERIFY(control != nullptr);
  // A QRect with zero width or height is empty, which picks out the captions that size themselves
  // to their text.
  if (geometry.isEmpty())
    QCOMPARE(control->pos(), geometry.topLeft());
  else
    QCOMPARE(control->geometry(), geometry);
  // Reading the text as a property works for labels, buttons and text boxes alike, without a cast
  // for each kind.
  if (name != "entryView" && name != "outputFolderEdit")
    QCOMPARE(control->property("text").toString(), text);
  QCOMPARE(control->toolTip(), toolTip);
  if (name == "ripperModeBox") QVERIFY(control->font().bold());
}

void WindowLayoutTest::listColumns() {
  const QTreeView* list = driver_->entryView();
  const QStringList captions = {"ID", "Offset", "Size (in bytes)", "Orignial size", "type"};
  // They add up to 277 of the list's 305 pixels, which leaves 28 for the frame and a scroll bar.
  const int widths[] = {30, 65, 77, 70, 35};
  // Checked first, so that the loop over the captions covers every column.
  QCOMPARE(list->model()->columnCount(), captions.size());
  for (int column = 0; column < captions.size(); ++column) {
    QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
    QCOMPARE(list->columnWidth(column), widths[column]);
  }
  QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  // The rows stay in the order in which the archive lists them, and a click on a header does
  // nothing.
  QVERIFY(!list->isSortingEnabled());
  QVERIFY(!list->header()->sectionsClickable());
}

void WindowLayoutTest::openWithOneRowSelected() {
  // A single entry is enough: with row 0 selected, the commands that need an archive and those
  // that need a selection are all on.
  driver_->open(archives_.write("A.VOX", ArchiveBuilder().entry("stored").stop().build()));
  driver_->selectRows({0});
}

void WindowLayoutTest::tabOrder() {
  // Tab passes over disabled controls, so every command has to be on for the full order to show.
  openWithOneRowSelected();
  QApplication::setActiveWindow(&driver_->window());
  driver_->window().activateWindow();
  // Until the window is active there may be no focus widget, and the lines below use it without a
  // check.
  QVERIFY(QTest::qWaitForWindowActive(&driver_->window()));
  driver_->control<QPushButton>("selectFileButton")->setFocus();
  QStringList visited = {QApplication::focusWidget()->objectName()};
  // There are twelve stops, so the twelfth press comes back to the first button, and the list
  // holds 13 names. Cancel is missing from it because it is hidden.
  for (int press = 0; press < 12; ++press) {
    // Sent to whichever control has the focus now, so each step starts where the last one ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  const QStringList expected = {
      "selectFileButton", "extractAllButton", "outputFolderButton", "extractSelectedButton",
      "entryView",        "playButton",       "stopCurrentButton",  "stopAllButton",
      "ripperModeBox",    "unpackBox",        "extensionEdit",      "runFileButton",
      "selectFileButton"};
  QCOMPARE(visited, expected);
}

// Return presses the focused button, as Space does; Return elsewhere (the
// extension box) presses none.
void WindowLayoutTest::returnPressesTheFocusedButton() {
  QApplication::setActiveWindow(&driver_->window());
  driver_->window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&driver_->window()));
  // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them as
  // different keys.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    auto* button = driver_->control<QPushButton>("outputFolderButton");
    button->setFocus();
    DialogScript script;
    // Rejecting the dialog changes no folder, so the next key starts from the same state.
    script.expect("outputFolderDialog",
                  [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QTest::keyClick(button, key);
    // Polled, as the dialog need not have been answered by the time the key click returns.
    QTRY_VERIFY(script.problems().isEmpty());
    script.stop();
  }
  auto* extension = driver_->control<QLineEdit>("extensionEdit");
  extension->setFocus();
  // A script that expects nothing: whatever dialog Return opens here is reported as a problem.
  DialogScript none;
  QTest::keyClick(extension, Qt::Key_Return);
  none.stop();
  QCOMPARE(none.problems(), QString());
}

// Each column is as wide as its longest value: five-digit IDs and the IDs
// of hidden entries fit.
void WindowLayoutTest::columnsFitTheirLongestValues() {
  ArchiveBuilder builder;
  // Just over 10,000 entries, so that some IDs have five digits and the hidden ones after them the
  // longest IDs of all.
  for (int i = 0; i < 10010; ++i) builder.entry("e");
  builder.hidden("hidden one").hidden("hidden two");
  driver_->open(archives_.write("MANY.HQR", builder.stop().build()));
  const QTreeView* list = driver_->entryView();
  // The 10,010 entries from the table and the two hidden ones.
  QCOMPARE(list->model()->rowCount(), 10012);
  // The space an item view leaves on each side of a cell's text: the style's focus margin and one
  // pixel more.
  const int itemMargin =
      list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const QFontMetrics metrics = list->fontMetrics();
  QStringList clipped;
  // Row 9999 has the first five-digit ID, 10000, and row 10009 the last entry from the table; the
  // two after it are the hidden entries.
  for (const int row : {9999, 10009, 10010, 10011}) {
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      const QString text = list->model()->index(row, column).data().toString();
      // The margin counts on both sides: with a margin of 3, a 30-pixel column has room for 24
      // pixels of text.
      const int room = list->columnWidth(column) - 2 * itemMargin;
      if (metrics.horizontalAdvance(text) > room)
        clipped << QString("row %1 \"%2\" > %3").arg(row).arg(text).arg(room);
    }
  }
  // The second hidden entry after entry 10010. This proves that the long IDs measured above were
  // really in the list.
  QCOMPARE(list->model()->index(10011, 0).data().toString(), QString("10010_2"));
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
  // A text too long for a column the user narrows ends in an ellipsis.
  QCOMPARE(list->textElideMode(), Qt::ElideRight);
}

void WindowLayoutTest::applicationTitle() {
  // The title used for message boxes is the name of the running program, here this test, and not
  // the text in the window's title bar.
  QCOMPARE(zandrop::applicationTitle(), QString("window_layout_test"));
}

void WindowLayoutTest::commandDisablesOtherCommands() {
  // Every command must be on beforehand; otherwise a control found off during the command could
  // have been off all along.
  openWithOneRowSelected();
  // The order matters: the names are gathered in this order and compared with a list in the same
  // order.
  QWidget* const controls[] = {driver_->control<QPushButton>("selectFileButton"),
                               driver_->control<QPushButton>("extractAllButton"),
                               driver_->control<QPushButton>("outputFolderButton"),
                               driver_->control<QPushButton>("extractSelectedButton"),
                               driver_->control<QPushButton>("playButton"),
                               driver_->control<QPushButton>("runFileButton"),
                               driver_->control<QPushButton>("cancelButton"),
                               driver_->control<QPushButton>("stopCurrentButton"),
                               driver_->control<QPushButton>("stopAllButton"),
                               driver_->control<QCheckBox>("ripperModeBox"),
                               driver_->control<QCheckBox>("unpackBox"),
                               driver_->control<QLineEdit>("extensionEdit"),
                               driver_->entryView()};
  QStringList enabledDuring;
  bool openAfterClose = false;
  DialogScript script;
  // Runs while "Select file" waits for its dialog, so the command counts as running for everything
  // in here.
  script.expect("openArchiveDialog", [&](QWidget* dialog) {
    for (QWidget* control : controls)
      if (control->isEnabled()) enabledDuring << control->objectName();
    // Closing the window while its command runs waits for the command.
    driver_->window().close();
    // Noted now, since the window is allowed to close as soon as the command ends.
    openAfterClose = driver_->window().isVisible();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  QCOMPARE(driver_->click("selectFileButton", script), QString());

  // Cancel is in the list although it is hidden, because isEnabled() does not depend on
  // visibility. The stop buttons and the list stay usable during a command.
  QCOMPARE(enabledDuring,
           QStringList({"cancelButton", "stopCurrentButton", "stopAllButton", "entryView"}));
  QVERIFY(openAfterClose);
  // Checked before the wait below: ending the command turns every control on again even with a
  // close pending.
  for (QWidget* control : controls)
    QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
  // The close that was put off happens once the command is over, which may take another pass of
  // the event loop.
  QTRY_VERIFY(!driver_->window().isVisible());
}

void WindowLayoutTest::textsFitTheirControls() {
  QStringList clipped;
  // Adds to the list instead of failing, so one run names every text that is too wide.
  const auto check = [&clipped](const QString& what, const QFontMetrics& metrics,
                                const QString& text, int room) {
    const int width = metrics.horizontalAdvance(text);
    if (width > room) clipped << QString("%1 \"%2\": %3 > %4").arg(what, text).arg(width).arg(room);
  };

  // Captions sized to their text, in the room up to the control beside them
  // (2 pixels apart) and the one below them.
  const struct {
    const char* name;
    int width;
    // Worked out from the positions in layout_data(). The status caption has 360 - 2 - 320 = 38
    // pixels up to its label and 80 - 64 = 16 down to the next caption.
    int height;
  } captions[] = {{"statusCaption", 360 - 2 - 320, 80 - 64},
                  {"entryCountCaption", 360 - 2 - 320, 104 - 80},
                  {"extensionCaption", 424 - 2 - 368, 192 - 160}};
  for (const auto& caption : captions) {
    const auto* label = driver_->control<QLabel>(caption.name);
    const QFontMetrics metrics = label->fontMetrics();
    // Split because only single lines can be measured for width; the extension caption has two.
    const QStringList lines = label->text().split('\n');
    for (const QString& line : lines) check(caption.name, metrics, line, caption.width);
    // The height counts all the lines together: two lines in the extension caption's 32 pixels
    // allow 16 for each.
    if (metrics.height() * lines.size() > caption.height)
      clipped << QString("%1: %2 lines of %3 > %4")
                     .arg(caption.name)
                     .arg(lines.size())
                     .arg(metrics.height())
                     .arg(caption.height);
  }

  // Buttons and the check box: the text within the room the style leaves it.
  for (const char* name : {"selectFileButton", "outputFolderButton", "extractSelectedButton",
                           "extractAllButton", "cancelButton", "runFileButton"}) {
    const auto* button = driver_->control<QPushButton>(name);
    QStyleOptionButton option;
    // Fills in the control's own size, state and font metrics, from which the style works out the
    // room; the text has to be added by hand.
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    check(name, button->fontMetrics(), button->text(), room.width());
  }
  for (const char* name : {"ripperModeBox", "unpackBox"}) {
    const auto* box = driver_->control<QCheckBox>(name);
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    // The contents rectangle leaves out the check mark and the gap beside it, so a width of 57
    // pixels does not mean 57 for the text.
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    check(name, box->fontMetrics(), box->text(), room.width());
  }

  // The column headers and the widest value each column can show.
  const QTreeView* list = driver_->entryView();
  const QHeaderView* header = list->header();
  const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int itemMargin =
      list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  // Row numbers up to 9999: five digits need more than the 30-pixel ID column
  // in any regular 8-point sans.
  const QString widest[] = {"9999", "2147483647", "-2147483648", "-2147483648", "65535"};
  for (int column = 0; column < list->model()->columnCount(); ++column) {
    const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
    // The header has its own font and margin, so it is measured apart from the cells.
    check("header", header->fontMetrics(), caption, header->sectionSize(column) - 2 * headerMargin);
    check("column " + caption, list->fontMetrics(), widest[column],
          list->columnWidth(column) - 2 * itemMargin);
  }
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
}

// Under a dark theme the style's own stop icon looks like a red record
// button: "Stop all" draws its own, in the button's text colour, at every
// device pixel ratio.
void WindowLayoutTest::stopAllIconFollowsThePalette() {
  QPalette dark = driver_->window().palette();
  // Both groups are set, as the colours must be the same whether or not the window is active when
  // they are read.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(group, QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(group, QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(group, QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
  }
  // Set on the window alone; the buttons inherit it.
  driver_->window().setPalette(dark);
  const auto* stopAll = driver_->control<QPushButton>("stopAllButton");
  const auto* stopCurrent = driver_->control<QPushButton>("stopCurrentButton");
  const QRgb text = stopAll->palette().color(QPalette::ButtonText).rgb();
  // Confirms that the dark colour reached the button; otherwise the pixels below would be compared
  // with the wrong one.
  QCOMPARE(text, qRgb(0xe8, 0xe8, 0xe8));

  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    const QByteArray at = "at ratio " + QByteArray::number(ratio);
    // In logical pixels: at a ratio of 1.5, a 16 x 16 icon must come out as 24 x 24 real pixels.
    const QSize size = stopAll->iconSize();
    // ARGB32 keeps colours not multiplied by alpha, so a pixel can be compared directly with the
    // palette's colour.
    const QImage icon =
        stopAll->icon().pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(icon.size() == size * ratio, at);
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) {
        const QRgb pixel = icon.pixel(x, y);
        // Fully transparent pixels carry no visible colour and are passed over; every other one
        // must be fully opaque, so a blurred or smoothed edge fails.
        if (qAlpha(pixel) == 0) continue;
        ++opaque;
        // Drawn crisp, in the text colour.
        QVERIFY2(qAlpha(pixel) == 255 && (pixel & RGB_MASK) == (text & RGB_MASK),
                 at + QByteArray(" pixel ") + QByteArray::number(x) + "," + QByteArray::number(y) +
                     " is #" + QByteArray::number(pixel, 16));
      }
    // Enough of it to be seen.
    QVERIFY2(opaque >= icon.width() * icon.height() / 8, at);

    // Another shape than Stop current's square, which a style may give as a
    // smaller pixmap: it is drawn at the same size first.
    const QImage current =
        stopCurrent->icon().pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage shape(icon.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the drawing below would blend with them.
    shape.fill(Qt::transparent);
    // The painter is a temporary that ends with the statement, so the drawing is finished before
    // the pixels are read.
    QPainter(&shape).drawImage(QRect(QPoint(0, 0), icon.size()), current);
    int differing = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x)
        if ((qAlpha(icon.pixel(x, y)) > 127) != (qAlpha(shape.pixel(x, y)) > 127)) ++differing;
    // A sixteenth of the area, 36 pixels of a 24 x 24 icon, so a few pixels along an edge do not
    // pass for another shape.
    QVERIFY2(differing >= icon.width() * icon.height() / 16, at);
  }
}

}  // namespace zandrop::test

// The macro creates the QApplication before the test object, so members such as the archive folder
// come into being with Qt already running.
QTEST_MAIN(zandrop::test::WindowLayoutTest)
#include "window_layout_test.moc"
