// The main window driven as a user drives it: through its buttons and its
// real (non-native) dialogs, on archives built for each test.

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/error_box.h"
#include "app/main_window.h"
#include "app/modal_script.h"
#include "archive/archive.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

using zandrop::MainWindow;
using zandrop::test::ArchiveBuilder;
using zandrop::test::le16;
using zandrop::test::le32;
using zandrop::test::ModalScript;
using zandrop::test::TempDir;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Types path into a file dialog's name field, key by key, and presses OK.
ModalScript::Step typePath(const QString& path) {
  // Captures path by value, because the step runs later, when the dialog opens, and typePath has
  // returned by then.
  return [path](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (edit == nullptr) return;  // the script notes the dialog left open
    // Without the name completer: it lists every folder on the way, and a
    // crowded temporary folder would make typing take seconds.
    edit->setCompleter(nullptr);
    edit->clear();
    QTest::keyClicks(edit, path);
    // Accepting in code rather than by a button makes the dialog take whatever the name field
    // holds at this moment, so the typing has to come first.
    qobject_cast<QDialog*>(dialog)->accept();
  };
}

ModalScript::Step reject() {
  return [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); };
}

// Clicks button and answers the dialogs its command opens by script; returns
// what went wrong with the dialogs (empty when nothing did).
QString press(QPushButton* button, ModalScript& script) {
  // The dialogs open and close while this click is being handled, so script must hold all its
  // steps before press is called. When the click returns, the command has ended and the tests can
  // check the window at once.
  QTest::mouseClick(button, Qt::LeftButton);
  script.stop();
  return script.problems();
}

// "Select file" with path typed into its dialog.
QString selectFile(MainWindow& form, const QString& path) {
  // Expects the file dialog and nothing else. Tests that also expect an error box build their own
  // script with a second step.
  ModalScript script;
  script.expect("openArchiveDialog", typePath(path));
  return press(form.selectFileButton, script);
}

// Reads the texts from the model, not from the painted list, so rows scrolled out of view can be
// read too.
QStringList rowTexts(const QTreeView* list, int row) {
  QStringList texts;
  for (int column = 0; column < list->model()->columnCount(); ++column)
    texts << list->model()->index(row, column).data().toString();
  return texts;
}

// An archive of count one-byte entries behind a full table: the longest walk
// that ends at a stop slot.
std::string manyEntries(std::uint32_t count) {
  // One slot per entry plus the stop slot, 4 bytes each. An entry takes 4 + 4 + 2 + 1 = 11 bytes.
  // For count 2 the table is 12 bytes, the offsets are 12 and 23, and the stop slot holds 34, the
  // size of the whole file. With 65,535 entries the stop slot is the last of the 65,536 slots a
  // load may read.
  const std::uint32_t tableSize = 4 * (count + 1);
  std::string table;
  std::string body;
  for (std::uint32_t i = 0; i < count; ++i) {
    table += le32(tableSize + 11 * i);
    body += le32(1) + le32(1) + le16(1) + "x";
  }
  table += le32(tableSize + 11 * count);
  return table + body;
}

// The row count a list of any bytes must show: one row per non-zero slot
// before the stop slot, with at most 65,536 slots read.
int expectedRowCount(const std::string& bytes) {
  // Works the count out from the bytes alone, apart from the program's own reader, so that the two
  // can be compared.
  int rows = 0;
  for (std::size_t slot = 0; slot < 65536; ++slot) {
    std::uint32_t value = 0;
    // Goes from the highest byte to the lowest, which reads the slot as little-endian. Bytes past
    // the end count as 0, so a slot cut off by the end of the file still has a value.
    for (std::size_t i = 4; i-- > 0;) {
      const std::size_t at = 4 * slot + i;
      value = (value << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    // Tested before the row is counted, since a stop slot is normally non-zero and would otherwise
    // add a row.
    if (value == bytes.size()) break;
    if (value != 0) ++rows;
  }
  return rows;
}

// The folder a file dialog shows, comparable with a folder path.
QString shown(const QFileDialog* dialog) { return dialog->directory().absolutePath(); }

}  // namespace

// QtTest calls the private slots in the order they are declared, with init before and cleanup
// after each test and each data row. A test gets its own window in form_, drives it through press
// or selectFile with a ModalScript answering the dialogs, and then reads the controls. A slot
// ending in _data fills the table for the slot it is named after. The output folder is the
// exception to the fresh state: zandrop::outputFolder_ lives outside the window.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void startState();
  void layout_data();
  void layout();
  void listColumns();
  void tabOrder();

  void listsEntryFields();
  void modeFollowsFileName_data();
  void modeFollowsFileName();
  void typedNameGetsDefaultExtension();
  void cancelledDialogChangesNothing();
  void reloadGivesSameRowsWithoutSelection();
  void anyBytesListWithoutHanging_data();
  void anyBytesListWithoutHanging();

  void missingFileShowsErrorBox_data();
  void missingFileShowsErrorBox();
  void heldArchiveShowsErrorBox();
  void errorBoxText_data();
  void errorBoxText();
  void applicationTitle();

  void cancelEndsLoadEarly_data();
  void cancelEndsLoadEarly();

  void outputFolder_data();
  void outputFolder();
  void cancelledOutputFolderKeepsFolder();

  void commandDisablesOtherCommands();

 private:
  // Owns the window of the running test: made in init, destroyed in cleanup, and null between
  // tests.
  std::unique_ptr<MainWindow> form_;
};

namespace {

// The handler that was in place before dropPlatformLimits. It receives every message that is not
// dropped, so other warnings still reach the test log.
QtMessageHandler qtTestHandler = nullptr;

// The offscreen platform warns of every raise and keyboard grab a dialog asks
// for; those warnings say nothing about the window.
void dropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  qtTestHandler(type, context, message);
}

}  // namespace

// Runs once, before the first test. The handler returned by the install call has to be kept,
// because dropPlatformLimits passes messages on to it.
void MainWindowTest::initTestCase() { qtTestHandler = qInstallMessageHandler(dropPlatformLimits); }

void MainWindowTest::init() {
  form_ = std::make_unique<MainWindow>();
  form_->show();
  // Clicks and key presses need a window that is really on screen. If this fails, QtTest does not
  // run the test itself.
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// Runs after a failed test too, so a test that returns early at a failed check does not leave its
// window to the next one.
void MainWindowTest::cleanup() { form_.reset(); }

void MainWindowTest::startState() {
  // The program folder when it can be written to (as in a build folder),
  // else the home folder.
  const QString programFolder = QCoreApplication::applicationDirPath();
  const QString folder = QFileInfo(programFolder).isWritable() ? programFolder : QDir::homePath();
  // The output folder is kept with a slash at its end, while the dialog below reports the same
  // folder without one.
  QCOMPARE(zandrop::outputFolder_, folder + "/");
  QCOMPARE(form_->outputFolderEdit->text(), folder + "/");
  QCOMPARE(shown(form_->openArchiveDialog), folder);
  QCOMPARE(form_->entryView->model()->rowCount(), 0);
  QVERIFY(form_->cancelButton->isHidden());
  QCOMPARE(form_->statusLabel->text(), QString());
  // Empty until the first load. A load that fails leaves "0" here instead, as
  // missingFileShowsErrorBox checks.
  QCOMPARE(form_->entryCountLabel->text(), QString());
  QVERIFY(!form_->ripperModeBox->isChecked());
  QCOMPARE(form_->extensionEdit->text(), QString(".___"));
  QCOMPARE(form_->archivePathEdit->text(), QString());
  QVERIFY(!form_->archivePathEdit->isEnabled());
  QVERIFY(!form_->outputFolderEdit->isEnabled());
  QVERIFY(form_->windowTitle().startsWith("Zandrop v1.02"));
  QCOMPARE(form_->size(), QSize(487, 250));
  // Minimum and maximum equal to the size mean that the user cannot resize the window, which the
  // fixed positions in layout_data depend on.
  QCOMPARE(form_->minimumSize(), QSize(487, 250));
  QCOMPARE(form_->maximumSize(), QSize(487, 250));

  const QFileDialog* open = form_->openArchiveDialog;
  QCOMPARE(open->windowTitle(), QString("Select LBA2 VOX file"));
  QCOMPARE(open->nameFilters(),
           QStringList({"VOX files (*.vox)", "HQR files (*.hqr)", "All files (*)"}));
  // AnyFile lets the dialog accept a name that does not exist. The error for a missing file then
  // comes from the program's own box and not from the dialog.
  QCOMPARE(open->fileMode(), QFileDialog::AnyFile);
  QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
  // typePath finds the name field as a child widget, which works only with Qt's own dialog. The
  // native one has no such widgets.
  QVERIFY(open->testOption(QFileDialog::DontUseNativeDialog));
  const QFileDialog* output = form_->outputFolderDialog;
  QCOMPARE(output->windowTitle(), QString("Select output directory"));
  QCOMPARE(output->fileMode(), QFileDialog::Directory);
  QVERIFY(output->testOption(QFileDialog::DontUseNativeDialog));
}

void MainWindowTest::layout_data() {
  // A zero size means the control sizes itself to its text; only its place is fixed.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("toolTip");

  const QString ripperTip =
      "Check this to rip the files.\nUse this with files other that LBA2 VOX files";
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
      {"extractSelectedButton", {320, 192, 121, 25}, "Extract selected", ""},
      {"selectFileButton", {8, 8, 121, 25}, "Select file", ""},
      {"archivePathEdit", {136, 8, 345, 19}, "", ""},
      {"extractAllButton", {320, 216, 121, 25}, "Extract all", ""},
      {"outputFolderButton", {8, 32, 121, 25}, "Select output path", ""},
      {"entryView", {8, 64, 305, 177}, "", ""},
      {"playButton", {320, 104, 25, 25}, "", "Play selected"},
      {"stopCurrentButton", {352, 104, 25, 25}, "", "Stop current"},
      {"stopAllButton", {379, 104, 25, 25}, "", "Stop all"},
      {"ripperModeBox", {368, 136, 97, 17}, "as file ripper", ripperTip},
      {"cancelButton", {10, 66, 75, 25}, "Cancel", ""},
      {"extensionEdit", {424, 160, 57, 21}, ".___", ""},
      {"runFileButton", {416, 104, 65, 25}, "Run 1 file", ""},
  };
  for (const Row& row : rows)
    QTest::newRow(row.name) << QString(row.name) << row.geometry << row.text << row.toolTip;
  // outputFolderEdit's text is the output folder, checked with the start state.
  QTest::newRow("outputFolderEdit") << "outputFolderEdit" << QRect(136, 32, 345, 19) << "" << "";
}

void MainWindowTest::layout() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(QString, toolTip);

  // Direct children only: a control of the same name inside one of the dialogs cannot match, and
  // the positions are relative to the window itself.
  auto* control = form_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  QVERIFY(control != nullptr);
  // A rectangle of zero size is empty but keeps its corner: {320, 80, 0, 0} still checks for the
  // position (320, 80).
  if (geometry.isEmpty())
    QCOMPARE(control->pos(), geometry.topLeft());
  else
    QCOMPARE(control->geometry(), geometry);
  // Labels, line edits, buttons and check boxes share no text() in a common base class, so the
  // text is read as a Qt property. The list has no such property.
  if (name != "entryView" && name != "outputFolderEdit") QCOMPARE(control->property("text").toString(), text);
  QCOMPARE(control->toolTip(), toolTip);
  if (name == "ripperModeBox") QVERIFY(control->font().bold());
}

void MainWindowTest::listColumns() {
  const QTreeView* list = form_->entryView;
  const QStringList captions = {"ID", "Offset", "Size (in bytes)", "Orignial size", "type"};
  const int widths[] = {30, 65, 77, 70, 35};
  QCOMPARE(list->model()->columnCount(), captions.size());
  for (int column = 0; column < captions.size(); ++column) {
    QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
    QCOMPARE(list->columnWidth(column), widths[column]);
  }
  // Ctrl and Shift select several rows, a click takes the whole row, and no cell can be edited.
  QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Without sorting, the rows stay in load order. The other tests rely on this when they take row
  // 0 to be ID 1.
  QVERIFY(!list->isSortingEnabled());
  QVERIFY(!list->header()->sectionsClickable());
}

void MainWindowTest::tabOrder() {
  QApplication::setActiveWindow(form_.get());
  form_->activateWindow();
  // Needed before the focus is used: in an inactive window QApplication::focusWidget() can be
  // null, and the calls below use it unchecked.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->selectFileButton->setFocus();
  QStringList visited = {QApplication::focusWidget()->objectName()};
  // Eleven controls take the focus, so the eleventh Tab must land on the first one again. That is
  // why selectFileButton stands at both ends of the expected list. The two disabled path fields
  // and the hidden Cancel button are passed over.
  for (int press = 0; press < 11; ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  const QStringList expected = {"selectFileButton", "extractAllButton", "outputFolderButton", "extractSelectedButton", "entryView", "playButton",
                                "stopCurrentButton", "stopAllButton", "ripperModeBox",     "extensionEdit",  "runFileButton", "selectFileButton"};
  QCOMPARE(visited, expected);
}

void MainWindowTest::listsEntryFields() {
  TempDir dir;
  ArchiveBuilder builder;
  // The calls fill the table slot by slot, and each kind of slot tests one rule: an empty slot
  // gives no row, a header outside the file gives a row of zeros, and nothing after the stop slot
  // is listed.
  builder.entry("abc", 7, 1000)
      .empty()
      .entry("hello", 65535, 5)
      .raw(0xFFFFFFF0)  // a negative offset: the header reads as zeros
      .entryWithStoredSize("xy", -5)
      .raw(0x7FFFFFF0)  // past the end: the header reads as zeros
      .stop()
      .entry("after the stop slot");
  const std::string archive = builder.build();
  const QString path = Q(dir.write("SOUND.VOX", archive));

  QCOMPARE(selectFile(*form_, path), QString());

  QCOMPARE(form_->archivePathEdit->text(), path);
  const QTreeView* list = form_->entryView;
  QCOMPARE(list->model()->rowCount(), 5);
  // entryOffset counts only the entries that have a body, not the empty or raw slots. "xy" is
  // therefore entry 2, though it is shown in row 3.
  const QString at0 = QString::number(builder.entryOffset(0));
  const QString at1 = QString::number(builder.entryOffset(1));
  const QString at2 = QString::number(builder.entryOffset(2));
  // The columns are ID, offset, stored size, original size and type: "abc" is 3 bytes long, with
  // 1000 and 7 as given to the builder.
  QCOMPARE(rowTexts(list, 0), QStringList({"1", at0, "3", "1000", "7"}));
  // The ID is 2 although the entry sits in the third slot: IDs number the rows, not the slots.
  QCOMPARE(rowTexts(list, 1), QStringList({"2", at1, "5", "5", "65535"}));
  // Offsets are shown as signed 32-bit numbers, so 0xFFFFFFF0 becomes -16, while 0x7FFFFFF0 below
  // stays positive as 2147483632.
  QCOMPARE(rowTexts(list, 2), QStringList({"3", "-16", "0", "0", "0"}));
  QCOMPARE(rowTexts(list, 3), QStringList({"4", at2, "-5", "2", "1"}));
  QCOMPARE(rowTexts(list, 4), QStringList({"5", "2147483632", "0", "0", "0"}));
  QCOMPARE(form_->entryCountLabel->text(), QString("5"));
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
  QVERIFY(form_->cancelButton->isHidden());
  QCOMPARE(shown(form_->openArchiveDialog), Q(dir.path()));
}

// Only the last extension decides, in either case: .vox turns ripper mode off, anything else or no
// extension turns it on. SOUND.VOX.BAK ends in .BAK and so counts as another file. NODOT exists
// under that name and is opened as typed, without a default extension.
void MainWindowTest::modeFollowsFileName_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("ripper");
  QTest::newRow("SOUND.VOX") << "SOUND.VOX" << false;
  QTest::newRow("x.vox") << "x.vox" << false;
  QTest::newRow(".vox") << ".vox" << false;
  QTest::newRow("a.hqr") << "a.hqr" << true;
  QTest::newRow("NODOT") << "NODOT" << true;
  QTest::newRow("SOUND.VOX.BAK") << "SOUND.VOX.BAK" << true;
}

void MainWindowTest::modeFollowsFileName() {
  QFETCH(QString, fileName);
  QFETCH(bool, ripper);
  TempDir dir;
  const QString path =
      Q(dir.write(fileName.toStdString(), ArchiveBuilder().entry("abc").stop().build()));
  // Starts from the opposite mode, so the check passes only if loading the file really sets the
  // box.
  form_->ripperModeBox->setChecked(!ripper);

  QCOMPARE(selectFile(*form_, path), QString());

  QCOMPARE(form_->archivePathEdit->text(), path);
  QCOMPARE(form_->entryView->model()->rowCount(), 1);
  QCOMPARE(form_->ripperModeBox->isChecked(), ripper);
  QCOMPARE(shown(form_->openArchiveDialog), Q(dir.path()));
}

void MainWindowTest::typedNameGetsDefaultExtension() {
  TempDir dir;
  const QString path =
      Q(dir.write("SOUND.vox", ArchiveBuilder().entry("abc").entry("d").stop().build()));
  form_->ripperModeBox->setChecked(true);

  // Only SOUND.vox exists on disk. The typed name has to gain .vox, and the mode must follow the
  // name that was opened: ripper mode, set above, goes off.
  QCOMPARE(selectFile(*form_, Q(dir.path() / "SOUND")), QString());

  QCOMPARE(form_->archivePathEdit->text(), path);
  QCOMPARE(form_->entryView->model()->rowCount(), 2);
  QVERIFY(!form_->ripperModeBox->isChecked());
}

void MainWindowTest::cancelledDialogChangesNothing() {
  TempDir dir;
  const QString path =
      Q(dir.write("a.hqr", ArchiveBuilder().entry("abc").entry("de").stop().build()));
  QCOMPARE(selectFile(*form_, path), QString());
  // Kept from before the cancelled dialog, to show that the rows are the same ones and not merely
  // as many.
  const QStringList row0 = rowTexts(form_->entryView, 0);

  ModalScript script;
  script.expect("openArchiveDialog", reject());
  QCOMPARE(press(form_->selectFileButton, script), QString());

  QCOMPARE(form_->archivePathEdit->text(), path);
  QCOMPARE(form_->entryView->model()->rowCount(), 2);
  QCOMPARE(rowTexts(form_->entryView, 0), row0);
  QCOMPARE(form_->entryCountLabel->text(), QString("2"));
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
  QVERIFY(form_->ripperModeBox->isChecked());
  QCOMPARE(shown(form_->openArchiveDialog), Q(dir.path()));
  QVERIFY(form_->selectFileButton->isEnabled());
}

void MainWindowTest::reloadGivesSameRowsWithoutSelection() {
  TempDir dir;
  const QString path = Q(dir.write(
      "x.vox", ArchiveBuilder().entry("abc").empty().entry("de", 3).entry("f").stop().build()));
  QCOMPARE(selectFile(*form_, path), QString());
  QList<QStringList> first;
  for (int row = 0; row < form_->entryView->model()->rowCount(); ++row)
    first << rowTexts(form_->entryView, row);
  // Four slots before the stop slot, one of them empty, make three rows.
  QCOMPARE(first.size(), 3);
  form_->entryView->selectionModel()->select(form_->entryView->model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  form_->entryView->selectionModel()->select(form_->entryView->model()->index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Makes sure that there is a selection to lose. Without it the last check of this test could
  // pass for the wrong reason.
  QCOMPARE(form_->entryView->selectionModel()->selectedRows().size(), 2);

  QCOMPARE(selectFile(*form_, path), QString());

  QList<QStringList> second;
  for (int row = 0; row < form_->entryView->model()->rowCount(); ++row)
    second << rowTexts(form_->entryView, row);
  QCOMPARE(second, first);
  QVERIFY(form_->entryView->selectionModel()->selectedRows().isEmpty());
}

void MainWindowTest::anyBytesListWithoutHanging_data() {
  QTest::addColumn<QByteArray>("bytes");
  // 262144 bytes are 4 * 65,536, just enough to fill every slot that a load may read.
  const std::string noise = zandrop::test::pattern(262144);
  QTest::newRow("noise") << QByteArray::fromStdString(noise);
  // Every slot non-zero and none the stop slot: all 65,536 slots, once each.
  QTest::newRow("no stop slot") << QByteArray(262144, '\x01');
  // Shorter than one slot: slot 0 reads 0x00636261, which is neither 0 nor the file size 3, and
  // gives one row. The slots after it read as 0 and give none.
  QTest::newRow("three bytes") << QByteArray("abc");
  // Slot 0 reads 0, which is the size of an empty file: the stop slot.
  QTest::newRow("empty file") << QByteArray();
}

void MainWindowTest::anyBytesListWithoutHanging() {
  QFETCH(QByteArray, bytes);
  TempDir dir;
  const QString path = Q(dir.write("other.bin", bytes.toStdString()));

  QCOMPARE(selectFile(*form_, path), QString());

  const int rows = form_->entryView->model()->rowCount();
  QCOMPARE(rows, expectedRowCount(bytes.toStdString()));
  QCOMPARE(form_->entryCountLabel->text(), QString::number(rows));
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
  // The ID in the last row must equal the row count, as IDs run from 1 without gaps. The guard is
  // there because an empty list has no last row.
  if (rows > 0) QCOMPARE(rowTexts(form_->entryView, rows - 1).first(), QString::number(rows));
}

void MainWindowTest::missingFileShowsErrorBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("opened");
  QTest::newRow("with extension") << "missing.vox" << "missing.vox";
  QTest::newRow("other extension") << "missing.hqr" << "missing.hqr";
  // A name typed without an extension is reported with .vox added, since that is the file the
  // program tried to open.
  QTest::newRow("without extension") << "missing" << "missing.vox";
}

void MainWindowTest::missingFileShowsErrorBox() {
  QFETCH(QString, typed);
  QFETCH(QString, opened);
  TempDir good;
  TempDir other;
  // A good archive is loaded first, so that there are rows, a mode and a dialog folder that the
  // failed load can clear or keep.
  const QString goodPath = Q(good.write("a.hqr", ArchiveBuilder().entry("abc").stop().build()));
  QCOMPARE(selectFile(*form_, goodPath), QString());
  QVERIFY(form_->ripperModeBox->isChecked());
  const QString missing = Q(other.path()) + "/" + opened;

  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  int buttonCount = 0;
  // Starts as true, the failing value, so that the check below also fails if the error box never
  // appears.
  bool cancelShown = true;
  ModalScript script;
  script.expect("openArchiveDialog", typePath(Q(other.path()) + "/" + typed));
  // The step writes to the locals above by reference. This works because it runs inside press,
  // while they are still alive. It copies what it needs first and closes the box last.
  script.expect("ErrorBox", [&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr) return;
    text = box->text();
    title = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    buttonCount = static_cast<int>(box->buttons().size());
    // Read while the box is open: the Cancel button must be gone before the error is shown, not
    // only after the box is closed.
    cancelShown = form_->cancelButton->isVisible();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(press(form_->selectFileButton, script), QString());

  QCOMPARE(text, "Cannot open file " + missing + ".");
  QCOMPARE(title, zandrop::applicationTitle());
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(buttonCount, 1);
  QVERIFY(!cancelShown);

  QCOMPARE(form_->entryView->model()->rowCount(), 0);
  QVERIFY(form_->cancelButton->isHidden());
  QCOMPARE(form_->entryCountLabel->text(), QString("0"));
  // A failed open empties the list but leaves the loading text in the status. The mode and the
  // dialog's folder stay those of the good archive, even when the missing file ends in .vox.
  QCOMPARE(form_->statusLabel->text(), QString("Loading list, please wait..."));
  QVERIFY(form_->ripperModeBox->isChecked());
  QCOMPARE(shown(form_->openArchiveDialog), Q(good.path()));
  QVERIFY(form_->selectFileButton->isEnabled());

  // The list still takes rows and paints them.
  const QString next =
      Q(other.write("x.vox", ArchiveBuilder().entry("a").entry("b").stop().build()));
  QCOMPARE(selectFile(*form_, next), QString());
  QCOMPARE(form_->entryView->model()->rowCount(), 2);
  QVERIFY(form_->entryView->updatesEnabled());
  QVERIFY(form_->entryView->visualRect(form_->entryView->model()->index(1, 0)).isValid());
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
}

void MainWindowTest::heldArchiveShowsErrorBox() {
  TempDir dir;
  const QString path = Q(dir.write("x.vox", ArchiveBuilder().entry("abc").stop().build()));
  // An open archive keeps others from opening the same file, even within one program. held must
  // therefore live until the load has been tried.
  const zandrop::Archive held = zandrop::openArchive(path.toStdString());

  QString text;
  ModalScript script;
  script.expect("openArchiveDialog", typePath(path));
  script.expect("ErrorBox", [&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr) return;
    text = box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(press(form_->selectFileButton, script), QString());

  QCOMPARE(text, "Cannot open file " + path + ".");
  QCOMPARE(form_->entryView->model()->rowCount(), 0);
}

// A full stop is added after a last letter, but not after a full stop, an exclamation mark or a
// space. An empty message stays empty.
void MainWindowTest::errorBoxText_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter last") << "abc" << "abc.";
  QTest::newRow("full stop last") << "abc." << "abc.";
  QTest::newRow("exclamation mark last") << "abc!" << "abc!";
  QTest::newRow("space last") << "abc " << "abc ";
  QTest::newRow("empty") << "" << "";
}

void MainWindowTest::errorBoxText() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(zandrop::errorBoxText(message), shown);
}

void MainWindowTest::applicationTitle() {
  QCOMPARE(zandrop::applicationTitle(), QString("window_tests"));
}

void MainWindowTest::cancelEndsLoadEarly_data() {
  QTest::addColumn<QByteArray>("bytes");
  // The number of rows a load would list if nobody stopped it. The test needs fewer than this to
  // prove that the load ended early.
  QTest::addColumn<int>("fullCount");
  QTest::newRow("65,535 entries") << QByteArray::fromStdString(manyEntries(65535)) << 65535;
  QTest::newRow("no stop slot") << QByteArray(262144, '\x01') << 65536;
}

void MainWindowTest::cancelEndsLoadEarly() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, fullCount);
  TempDir dir;
  const QString path = Q(dir.write("big.vox", bytes.toStdString()));

  // Presses Cancel as soon as the load shows it, from inside the load.
  bool pressed = false;
  bool selectEnabled = true;
  // With an interval of 0 the timer fires each time events are processed. It can press Cancel in
  // the middle of a load only because the load lets events through.
  QTimer canceller;
  connect(&canceller, &QTimer::timeout, this, [&] {
    // The timer also fires while the file dialog is open, before Cancel is shown, and goes on
    // firing after the click. Both cases are passed over here.
    if (!form_->cancelButton->isVisible() || pressed) return;
    pressed = true;
    // Read before the click, while the load is certainly still running, because the button is
    // enabled again once the command ends.
    selectEnabled = form_->selectFileButton->isEnabled();
    QTest::mouseClick(form_->cancelButton, Qt::LeftButton);
  });
  canceller.start(0);

  QCOMPARE(selectFile(*form_, path), QString());
  canceller.stop();

  QVERIFY(pressed);
  QVERIFY(!selectEnabled);
  const int rows = form_->entryView->model()->rowCount();
  // At least one row must have been listed before the stop. The checks below show that a cancelled
  // load ends like a full one: its rows stay, the count matches them and the status is "Done...".
  QVERIFY2(rows >= 1 && rows < fullCount, qPrintable(QString::number(rows) + " rows"));
  QCOMPARE(form_->entryCountLabel->text(), QString::number(rows));
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
  QVERIFY(form_->cancelButton->isHidden());
  QCOMPARE(rowTexts(form_->entryView, rows - 1).first(), QString::number(rows));
}

void MainWindowTest::outputFolder_data() {
  // How the folder is chosen: "open" opens it in the dialog and presses OK
  // with nothing typed; "type" types its path into the name field. DIR
  // stands for a fresh folder.
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QString>("expected");
  QTest::newRow("open folder") << "open" << "DIR" << "DIR/";
  QTest::newRow("type folder") << "type" << "DIR" << "DIR/";
  // However many slashes are typed, the folder is kept with exactly one at its end. The root is
  // already a slash and must not become "//".
  QTest::newRow("type folder with slashes") << "type" << "DIR//" << "DIR/";
  QTest::newRow("open root") << "open" << "/" << "/";
  QTest::newRow("type root") << "type" << "/" << "/";
}

void MainWindowTest::outputFolder() {
  QFETCH(QString, how);
  QFETCH(QString, choice);
  QFETCH(QString, expected);
  TempDir dir;
  choice.replace("DIR", Q(dir.path()));
  expected.replace("DIR", Q(dir.path()));
  // Read before the command changes it: the dialog has to open at the folder that was set until
  // then.
  const QString before = zandrop::outputFolder_;

  QString openedAt;
  ModalScript script;
  script.expect("outputFolderDialog", [&](QWidget* dialog) {
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    openedAt = shown(fileDialog);
    if (how == "open") {
      fileDialog->setDirectory(choice);
      static_cast<QDialog*>(fileDialog)->accept();  // QFileDialog::accept is protected
    } else {
      // typePath only builds a step, so the step is called here directly on the open dialog.
      typePath(choice)(dialog);
    }
  });
  QCOMPARE(press(form_->outputFolderButton, script), QString());

  // cleanPath takes off the slash at the end, which the dialog's own path does not have, and
  // leaves the root as it is.
  QCOMPARE(openedAt, QDir::cleanPath(before));
  QCOMPARE(zandrop::outputFolder_, expected);
  QCOMPARE(form_->outputFolderEdit->text(), expected);
}

void MainWindowTest::cancelledOutputFolderKeepsFolder() {
  TempDir dir;
  const QString chosen = Q(dir.path());
  // Each press stops its script, so choosing and cancelling need one script each. Choosing a
  // folder first gives the cancelled dialog a known folder to open at and to keep.
  ModalScript choose;
  choose.expect("outputFolderDialog", typePath(chosen));
  QCOMPARE(press(form_->outputFolderButton, choose), QString());
  QCOMPARE(zandrop::outputFolder_, chosen + "/");

  QString openedAt;
  ModalScript cancel;
  cancel.expect("outputFolderDialog", [&](QWidget* dialog) {
    openedAt = shown(qobject_cast<QFileDialog*>(dialog));
    qobject_cast<QDialog*>(dialog)->reject();
  });
  QCOMPARE(press(form_->outputFolderButton, cancel), QString());

  QCOMPARE(openedAt, chosen);
  QCOMPARE(zandrop::outputFolder_, chosen + "/");
  QCOMPARE(form_->outputFolderEdit->text(), chosen + "/");
}

void MainWindowTest::commandDisablesOtherCommands() {
  // The order matters: the names of the enabled controls are gathered in this order and compared
  // as a list.
  QWidget* const controls[] = {form_->selectFileButton, form_->extractAllButton, form_->outputFolderButton, form_->extractSelectedButton,
                               form_->playButton, form_->runFileButton, form_->cancelButton, form_->stopCurrentButton,
                               form_->stopAllButton, form_->ripperModeBox,     form_->extensionEdit,  form_->entryView};
  QStringList enabledDuring;
  bool openAfterClose = false;
  ModalScript script;
  script.expect("openArchiveDialog", [&](QWidget* dialog) {
    for (QWidget* control : controls)
      if (control->isEnabled()) enabledDuring << control->objectName();
    // Closing the window while its command runs waits for the command.
    form_->close();
    openAfterClose = form_->isVisible();
    // The command goes on only when its dialog is answered, so the step has to close it after the
    // checks.
    qobject_cast<QDialog*>(dialog)->reject();
  });
  QCOMPARE(press(form_->selectFileButton, script), QString());

  // The six buttons that start a command are disabled, while Cancel, the stop buttons and the
  // settings stay usable. Cancel is listed although it is hidden, since a hidden control can still
  // be enabled.
  QCOMPARE(enabledDuring,
           QStringList({"cancelButton", "stopCurrentButton", "stopAllButton", "ripperModeBox", "extensionEdit", "entryView"}));
  QVERIFY(openAfterClose);
  for (QWidget* control : controls)
    QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
  // The postponed close may need another turn of the event loop after the command has ended, so
  // this waits for it instead of checking once.
  QTRY_VERIFY(!form_->isVisible());
}

// Makes the QApplication that widgets need and runs the slots. The .moc file has to be included
// after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
