// "Select file": the archive chosen by typing its path into the real dialog,
// its entries listed, the mode set from its name, and the failures.

#include <QCheckBox>
#include <QCompleter>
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
#include "archive/archive.h"
#include "support/archive_builder.h"
#include "support/game_archives.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

// An archive of count one-byte entries behind a full table: the longest walk
// that ends at a stop slot.
std::string manyEntries(std::uint32_t count) {
  // A table of count entry slots plus the stop slot, four bytes each. One entry gives an 8-byte
  // table: slot 0 holds 8, slot 1 holds 19, and the whole file is 19 bytes long, which makes slot
  // 1 the stop slot.
  const std::uint32_t tableSize = 4 * (count + 1);
  std::string table;
  std::string body;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Every record takes 11 bytes: two 4-byte fields, a 2-byte field and one byte of data. Entry i
    // therefore starts 11 * i bytes after the table. A change to the record below must change this
    // 11 and the one in the stop slot.
    table += le32(tableSize + 11 * i);
    body += le32(1) + le32(1) + le16(1) + "x";
  }
  // The stop slot holds the size of the file. With 65,535 entries it is the 65,536th slot, the
  // last one a load may read.
  table += le32(tableSize + 11 * count);
  return table + body;
}

// The row count a list of any bytes must show: one row per non-zero slot
// before the stop slot, with at most 65,536 slots read.
int expectedRowCount(const std::string& bytes) {
  int rows = 0;
  // The bound counts slots, not bytes, so a file shorter than the table still goes through all
  // 65,536 turns unless a stop slot ends them.
  for (std::size_t slot = 0; slot < 65536; ++slot) {
    std::uint32_t value = 0;
    // Builds the little-endian value from its highest byte down. The index is unsigned, so it is
    // tested before it is decreased; a test for i >= 0 would never end.
    for (std::size_t i = 4; i-- > 0;) {
      const std::size_t at = 4 * slot + i;
      // Bytes past the end of the file read as zero. The three bytes "abc" give slot 0 the value
      // 0x00636261 and every later slot 0, so such a file has one row.
      value = (value << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    // The stop test comes before the zero test. In an empty file slot 0 reads 0 and the size is 0
    // too, so the walk ends there with no rows.
    if (value == bytes.size()) break;
    if (value != 0) ++rows;
  }
  return rows;
}

}  // namespace

// Drives the real window through WindowDriver: each test writes an archive to a temporary folder,
// picks it in the dialog, and then reads the controls back. Dialogs are answered by a DialogScript
// whose callbacks run while the dialog is open, so what they see is stored in locals and checked
// after the click has returned. An empty string or list from the driver means that nothing went
// wrong.
class SelectFileTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  // QtTest calls this before every test and again before each data row, so no row, mode or chooser
  // folder carries over from one case to the next.
  void init() { driver_ = std::make_unique<WindowDriver>(); }
  void cleanup() { driver_.reset(); }

  // QtTest runs the private slots as tests. One whose name ends in _data is not a test itself: it
  // fills the table from which the test of the same name fetches its values, one run per row.
  void listsEntryFields();
  void listsHiddenEntriesWithTheirIds();
  void modeFollowsFileName_data();
  void modeFollowsFileName();
  void typedNameGetsDefaultExtension_data();
  void typedNameGetsDefaultExtension();
  void cancelledDialogChangesNothing();
  void completionPopupGoesWithDialog();
  void reloadGivesSameRowsWithoutSelection();
  void anyBytesListWithoutHanging_data();
  void anyBytesListWithoutHanging();
  void missingFileShowsErrorBox_data();
  void missingFileShowsErrorBox();
  void heldArchiveShowsErrorBox();
  void cancelEndsLoadEarly_data();
  void cancelEndsLoadEarly();
  void focusReturnsAfterLoad_data();
  void focusReturnsAfterLoad();

 private:
  // Held only between init() and cleanup(), so each window is gone before the next one is made.
  std::unique_ptr<WindowDriver> driver_;
};

void SelectFileTest::listsEntryFields() {
  TempDir dir;
  const ArchiveBuilder builder = entriesOfEveryKind();
  const std::string archive = builder.build();
  const QString path = Q(dir.write("SOUND.VOX", archive));

  // Rows 3 to 5 lie outside the file: they are listed all the same, and one
  // box says so.
  QString box;
  // The box text is fetched through the second argument, since this load is expected to end with a
  // message and still count as a success.
  QCOMPARE(driver_->selectFile(path, &box), QString());
  QCOMPARE(box, path +
                    ": 3 entries lie outside the file (first: ID 3): the file is truncated or "
                    "damaged.");

  QCOMPARE(driver_->text("archivePathEdit"), path);
  const QTreeView* list = driver_->entryView();
  QCOMPARE(list->model()->rowCount(), 5);
  // The builder's entry numbers are not row numbers: its entry 2 is expected in row 3, because row
  // 2 has an offset outside the file.
  const QString at0 = QString::number(builder.entryOffset(0));
  const QString at1 = QString::number(builder.entryOffset(1));
  const QString at2 = QString::number(builder.entryOffset(2));
  QCOMPARE(driver_->rowTexts(0), QStringList({"1", at0, "3", "1000", "7"}));
  // The last column reads as an unsigned 16-bit number, up to 65535, while the sizes are signed,
  // as the -5 in row 3 shows.
  QCOMPARE(driver_->rowTexts(1), QStringList({"2", at1, "5", "5", "65535"}));
  // An offset is shown signed, and an entry whose header cannot be read keeps its row with zeros
  // in the other columns. Leaving the row out would shift the IDs of the entries after it.
  QCOMPARE(driver_->rowTexts(2), QStringList({"3", "-16", "0", "0", "0"}));
  QCOMPARE(driver_->rowTexts(3), QStringList({"4", at2, "-5", "2", "1"}));
  QCOMPARE(driver_->rowTexts(4), QStringList({"5", "2147483632", "0", "0", "0"}));
  QCOMPARE(driver_->text("entryCountLabel"), QString("5"));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  QVERIFY(driver_->control<QPushButton>("cancelButton")->isHidden());
  // The chooser has moved to the archive's folder, so the next "Select file" starts there.
  QCOMPARE(driver_->archiveChooserFolder(), Q(dir.path()));
}

// Entries no slot points at follow the table's rows, each ID naming the
// entry it follows and its place after it.
void SelectFileTest::listsHiddenEntriesWithTheirIds() {
  TempDir dir;
  for (const GameArchive& game : gameShapedArchives()) {
    // All the games go through one window, so each load must also replace the rows of the game
    // before it.
    QCOMPARE(driver_->open(dir.write(game.voice ? "GAME.VOX" : "GAME.HQR", game.bytes)),
             QStringList());
    QStringList ids;
    // The first column holds the ID. It is compared as text, since the ID of a hidden entry is not
    // a plain number.
    for (int row = 0; row < driver_->rowCount(); ++row) ids << driver_->rowTexts(row).front();
    QStringList expected;
    for (const std::string& id : game.ids) expected << Q(id);
    // A plain comparison of lists would not say which game failed; this message gives its label
    // and all the IDs found.
    QVERIFY2(ids == expected, qPrintable(Q(game.label) + ": " + ids.join(", ")));
    QCOMPARE(driver_->text("entryCountLabel"), QString::number(expected.size()));
  }
}

void SelectFileTest::modeFollowsFileName_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("ripper");
  // Only a last extension of "vox", in small letters or capitals, turns ripper mode off. A bare
  // ".vox" counts as one, while "SOUND.VOX.BAK" ends in another extension and turns the mode on.
  QTest::newRow("SOUND.VOX") << "SOUND.VOX" << false;
  QTest::newRow("x.vox") << "x.vox" << false;
  QTest::newRow(".vox") << ".vox" << false;
  QTest::newRow("a.hqr") << "a.hqr" << true;
  QTest::newRow("NODOT") << "NODOT" << true;
  QTest::newRow("SOUND.VOX.BAK") << "SOUND.VOX.BAK" << true;
}

void SelectFileTest::modeFollowsFileName() {
  QFETCH(QString, fileName);
  QFETCH(bool, ripper);
  TempDir dir;
  const QString path =
      Q(dir.write(fileName.toStdString(), ArchiveBuilder().entry("abc").stop().build()));
  // Starts from the opposite mode, so a load that leaves the box alone fails in every row.
  driver_->setRipperMode(!ripper);

  QCOMPARE(driver_->selectFile(path), QString());

  QCOMPARE(driver_->text("archivePathEdit"), path);
  QCOMPARE(driver_->rowCount(), 1);
  QCOMPARE(driver_->control<QCheckBox>("ripperModeBox")->isChecked(), ripper);
  QCOMPARE(driver_->archiveChooserFolder(), Q(dir.path()));
}

void SelectFileTest::typedNameGetsDefaultExtension_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("loaded");
  // The typed name has no extension in any row. The files column lists what exists in the folder,
  // and the loaded column the one of them that must be taken.
  QTest::newRow("small letters") << QStringList{"SOUND.vox"} << "SOUND"
                                 << "SOUND.vox";
  QTest::newRow("capitals") << QStringList{"SPEECH.VOX"} << "SPEECH"
                            << "SPEECH.VOX";
  // This row needs a file system that tells capitals from small letters; elsewhere the two names
  // are one file.
  QTest::newRow("both: small letters first") << QStringList{"SOUND.VOX", "SOUND.vox"} << "SOUND"
                                             << "SOUND.vox";
  QTest::newRow("the name itself exists") << QStringList{"SOUND", "SOUND.vox"} << "SOUND"
                                          << "SOUND";
}

void SelectFileTest::typedNameGetsDefaultExtension() {
  QFETCH(QStringList, files);
  QFETCH(QString, typed);
  QFETCH(QString, loaded);
  TempDir dir;
  // The files have the same contents, so only the path shown afterwards tells which one was
  // loaded.
  for (const QString& file : files)
    dir.write(file.toStdString(), ArchiveBuilder().entry("abc").entry("d").stop().build());
  // The mode follows the name that was loaded, not the one typed: "SOUND" completed to "SOUND.vox"
  // turns ripper mode off, while an existing file "SOUND" turns it on.
  const bool ripper = !loaded.toLower().endsWith(".vox");
  // The opposite of the expected mode, so that the load itself has to set it.
  driver_->setRipperMode(!ripper);

  QCOMPARE(driver_->selectFile(Q(dir.path()) + "/" + typed), QString());

  QCOMPARE(driver_->text("archivePathEdit"), Q(dir.path()) + "/" + loaded);
  QCOMPARE(driver_->rowCount(), 2);
  QCOMPARE(driver_->control<QCheckBox>("ripperModeBox")->isChecked(), ripper);
}

void SelectFileTest::cancelledDialogChangesNothing() {
  TempDir dir;
  const QString path =
      Q(dir.write("a.hqr", ArchiveBuilder().entry("abc").entry("de").stop().build()));
  // A first load gives the window a state that the cancelled dialog could spoil.
  QCOMPARE(driver_->selectFile(path), QString());
  const QStringList row0 = driver_->rowTexts(0);

  DialogScript script;
  // The script lists just the chooser, so an error box after the cancel would be reported as a
  // problem.
  script.expect("openArchiveDialog", rejectDialog());
  QCOMPARE(driver_->click("selectFileButton", script), QString());

  QCOMPARE(driver_->text("archivePathEdit"), path);
  QCOMPARE(driver_->rowCount(), 2);
  QCOMPARE(driver_->rowTexts(0), row0);
  QCOMPARE(driver_->text("entryCountLabel"), QString("2"));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  // Still on from the name "a.hqr", as the first load set it.
  QVERIFY(driver_->control<QCheckBox>("ripperModeBox")->isChecked());
  QCOMPARE(driver_->archiveChooserFolder(), Q(dir.path()));
  // The button goes off while its command runs, so a cancelled command has to turn it on again
  // too.
  QVERIFY(driver_->control<QPushButton>("selectFileButton")->isEnabled());
}

void SelectFileTest::completionPopupGoesWithDialog() {
  TempDir dir;
  const QString path =
      Q(dir.write("SPEECH.VOX", ArchiveBuilder().entry("abc").entry("de").stop().build()));
  // The dialog opens beside the archive listed last.
  QCOMPARE(driver_->open(dir.write("OTHER.VOX", ArchiveBuilder().entry("f").stop().build())),
           QStringList());

  // The name typed with the dialog's completion on, and Return pressed while
  // the completion list shows it.
  bool listShown = false;
  DialogScript script;
  // The captured locals outlive the callback, as click() returns only once the command and its
  // dialog are over.
  script.expect("openArchiveDialog", [&](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    // Returning here leaves listShown false, so the test cannot pass without a completer.
    if (edit == nullptr || edit->completer() == nullptr) return;
    edit->clear();  // it offers the archive listed last
    // One letter short of the full name, so that the completion list has something to offer. The
    // wait lets it really open before the last letter and Return are typed.
    QTest::keyClicks(edit, "SPEECH.VO");
    listShown = QTest::qWaitFor([edit] { return edit->completer()->popup()->isVisible(); });
    QTest::keyClicks(edit, "X");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  QCOMPARE(driver_->click("selectFileButton", script), QString());
  // Without this the test could pass with a completion list that never opened, and would prove
  // nothing about closing it.
  QVERIFY(listShown);
  QCOMPARE(driver_->text("archivePathEdit"), path);

  // A popup left open takes the mouse input of the whole application, so the next click would
  // close it and not reach a button.
  QCOMPARE(QApplication::activePopupWidget(), nullptr);
  // The next click reaches its button.
  TempDir output;
  driver_->setOutputFolder(output.folder());
  // What the click did is judged by the files in the output folder.
  driver_->click("extractAllButton");
  // Two entries and the manifest that Extract all writes beside them.
  QCOMPARE(listFolder(output.path()).size(), std::size_t{3});
}

void SelectFileTest::reloadGivesSameRowsWithoutSelection() {
  TempDir dir;
  // Four slots of which one is empty: the empty one gets no row, so three rows are expected.
  const QString path = Q(dir.write(
      "x.vox", ArchiveBuilder().entry("abc").empty().entry("de", 3).entry("f").stop().build()));
  QCOMPARE(driver_->selectFile(path), QString());
  QList<QStringList> first;
  for (int row = 0; row < driver_->rowCount(); ++row) first << driver_->rowTexts(row);
  QCOMPARE(first.size(), 3);
  // Adds to the selection instead of replacing it, so that rows 0 and 2 end up selected together.
  driver_->entryView()->selectionModel()->select(
      driver_->entryView()->model()->index(0, 0),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  driver_->entryView()->selectionModel()->select(
      driver_->entryView()->model()->index(2, 0),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Makes sure there is a selection to lose; otherwise the last check would hold whatever the
  // reload did.
  QCOMPARE(driver_->entryView()->selectionModel()->selectedRows().size(), 2);

  QCOMPARE(driver_->selectFile(path), QString());

  QList<QStringList> second;
  for (int row = 0; row < driver_->rowCount(); ++row) second << driver_->rowTexts(row);
  // Compares every column of every row, so rows appended to the old ones or listed in another
  // order fail as well.
  QCOMPARE(second, first);
  QVERIFY(driver_->entryView()->selectionModel()->selectedRows().isEmpty());
}

void SelectFileTest::anyBytesListWithoutHanging_data() {
  QTest::addColumn<QByteArray>("bytes");
  // False where the walk finds no stop slot and the load must say so in a box; the rows are listed
  // either way.
  QTest::addColumn<bool>("intact");
  // 262,144 bytes are exactly 65,536 slots of four bytes, so the limit on slots and the end of the
  // file fall together.
  const std::string noise = zandrop::test::pattern(262144);
  QTest::newRow("noise") << QByteArray::fromStdString(noise) << false;
  // Every slot non-zero and none the stop slot: all 65,536 slots, once each.
  QTest::newRow("no stop slot") << QByteArray(262144, '\x01') << false;
  // Shorter than a single slot: the missing fourth byte has to read as zero, which makes one row.
  QTest::newRow("three bytes") << QByteArray("abc") << false;
  // Slot 0 reads 0, which is the size of an empty file: the stop slot.
  QTest::newRow("empty file") << QByteArray() << true;
}

void SelectFileTest::anyBytesListWithoutHanging() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, intact);
  TempDir dir;
  const QString path = Q(dir.write("other.bin", bytes.toStdString()));

  if (intact) {
    QCOMPARE(driver_->selectFile(path), QString());
  } else {
    QString box;
    QCOMPARE(driver_->selectFile(path, &box), QString());
    QCOMPARE(box, path +
                      ": no end of the offset table among its first 65,536 slots: the file is "
                      "truncated or not an archive of this kind.");
  }

  const int rows = driver_->rowCount();
  // The expected number comes from a separate walk over the same bytes, so the test does not
  // depend on the program's own reader.
  QCOMPARE(rows, expectedRowCount(bytes.toStdString()));
  QCOMPARE(driver_->text("entryCountLabel"), QString::number(rows));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  // An empty file has no last row to ask for.
  if (rows > 0) QCOMPARE(driver_->rowTexts(rows - 1).first(), QString::number(rows));
}

void SelectFileTest::missingFileShowsErrorBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("opened");
  QTest::newRow("with extension") << "missing.vox"
                                  << "missing.vox";
  QTest::newRow("other extension") << "missing.hqr"
                                   << "missing.hqr";
  // The default extension is added even when no such file exists, so the message names
  // "missing.vox" and not what was typed.
  QTest::newRow("without extension") << "missing"
                                     << "missing.vox";
}

void SelectFileTest::missingFileShowsErrorBox() {
  QFETCH(QString, typed);
  QFETCH(QString, opened);
  TempDir good;
  // A folder of its own for the missing file, so that a chooser folder changed by the failed load
  // can be told from the one before.
  TempDir other;
  const QString goodPath =
      Q(good.write("a.hqr", ArchiveBuilder().entry("abc").entry("de").entry("f").stop().build()));
  QCOMPARE(driver_->selectFile(goodPath), QString());
  // The user's own choices since: a row selected and the mode changed.
  driver_->selectRows({1});
  // The name "a.hqr" had turned the mode on. Off is therefore the user's choice, and a failed load
  // that set the mode again from the old name would be noticed.
  driver_->setRipperMode(false);
  QList<QStringList> rowsBefore;
  for (int row = 0; row < driver_->rowCount(); ++row) rowsBefore << driver_->rowTexts(row);
  const QString missing = Q(other.path()) + "/" + opened;

  QString text, title;
  // These start with values the checks below reject, so a callback that never ran cannot pass.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  int buttonCount = 0;
  bool cancelShown = true;
  DialogScript script;
  script.expect("openArchiveDialog", typePath(Q(other.path()) + "/" + typed));
  // The second step of the same click: the chooser accepts the missing name, and only then does
  // the program report it.
  script.expect("ErrorBox", [&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr) return;
    // Everything is read before OK is clicked, while the box is sure to exist.
    text = box->text();
    title = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    // standardButtons() leaves out buttons added with a text of their own, so the full list is
    // counted as well.
    buttonCount = static_cast<int>(box->buttons().size());
    // By the time the box is up, the load must have put Cancel away again.
    cancelShown = driver_->control<QPushButton>("cancelButton")->isVisible();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(driver_->click("selectFileButton", script), QString());

  QCOMPARE(text, "Cannot open file " + missing + " (No such file or directory).");
  QCOMPARE(title, zandrop::applicationTitle());
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(buttonCount, 1);
  QVERIFY(!cancelShown);

  // The window as it was before "Select file".
  QCOMPARE(driver_->text("archivePathEdit"), goodPath);
  QList<QStringList> rowsAfter;
  for (int row = 0; row < driver_->rowCount(); ++row) rowsAfter << driver_->rowTexts(row);
  QCOMPARE(rowsAfter, rowsBefore);
  const QModelIndexList selected = driver_->entryView()->selectionModel()->selectedRows();
  QCOMPARE(selected.size(), 1);
  // The same row as before: the failure neither cleared the selection nor moved it.
  QCOMPARE(selected.first().row(), 1);
  QVERIFY(driver_->control<QPushButton>("cancelButton")->isHidden());
  QCOMPARE(driver_->text("entryCountLabel"), QString("3"));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  QVERIFY(!driver_->control<QCheckBox>("ripperModeBox")->isChecked());
  QCOMPARE(driver_->archiveChooserFolder(), Q(good.path()));
  QVERIFY(driver_->control<QPushButton>("selectFileButton")->isEnabled());

  // The list still takes rows and paints them.
  const QString next =
      Q(other.write("x.vox", ArchiveBuilder().entry("a").entry("b").stop().build()));
  QCOMPARE(driver_->selectFile(next), QString());
  QCOMPARE(driver_->rowCount(), 2);
  // A view whose updates are left off would take new rows without painting them, and the row count
  // alone would not show it.
  QVERIFY(driver_->entryView()->updatesEnabled());
  QVERIFY(driver_->entryView()->visualRect(driver_->entryView()->model()->index(1, 0)).isValid());
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
}

void SelectFileTest::heldArchiveShowsErrorBox() {
  TempDir dir;
  const QString path = Q(dir.write("x.vox", ArchiveBuilder().entry("abc").stop().build()));
  // Stays open until the test returns, so the window's own attempt meets an archive already in
  // use, here by the test program itself.
  const zandrop::Archive held = zandrop::openArchive(path.toStdString());

  QString text;
  DialogScript script;
  script.expect("openArchiveDialog", typePath(path));
  script.expect("ErrorBox", [&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr) return;
    text = box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(driver_->click("selectFileButton", script), QString());

  QCOMPARE(text, "Cannot open file " + path + " (in use by another program).");
  QCOMPARE(driver_->rowCount(), 0);
}

void SelectFileTest::cancelEndsLoadEarly_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("fullCount");
  // The column fullCount is the number of rows an uncancelled load would give, which the cancelled
  // one must stay below.
  QTest::newRow("65,535 entries") << QByteArray::fromStdString(manyEntries(65535)) << 65535;
  QTest::newRow("no stop slot") << QByteArray(262144, '\x01') << 65536;
}

void SelectFileTest::cancelEndsLoadEarly() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, fullCount);
  TempDir dir;
  const QString path = Q(dir.write("big.vox", bytes.toStdString()));

  // Presses Cancel as soon as the load shows it, from inside the load.
  bool pressed = false;
  bool selectEnabled = true;
  // With an interval of 0 it fires on every pass of the event loop, including the passes the load
  // makes while it runs.
  QTimer canceller;
  connect(&canceller, &QTimer::timeout, this, [&] {
    // The timer also ticks while the chooser is open, when Cancel is still hidden. The flag is set
    // before the click, so a tick that arrives during the click does not press again.
    if (!driver_->control<QPushButton>("cancelButton")->isVisible() || pressed) return;
    pressed = true;
    // Noted inside the load, because the button is on again once the command has ended.
    selectEnabled = driver_->control<QPushButton>("selectFileButton")->isEnabled();
    driver_->click("cancelButton");
  });
  canceller.start(0);

  QCOMPARE(driver_->selectFile(path), QString());
  canceller.stop();

  QVERIFY(pressed);
  QVERIFY(!selectEnabled);
  const int rows = driver_->rowCount();
  // At least one row and fewer than all. Cancelling keeps the rows read so far, and the lower
  // bound also makes rows - 1 a valid row below.
  QVERIFY2(rows >= 1 && rows < fullCount, qPrintable(QString::number(rows) + " rows"));
  QCOMPARE(driver_->text("entryCountLabel"), QString::number(rows));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  QVERIFY(driver_->control<QPushButton>("cancelButton")->isHidden());
  // The last row's ID equals the row count, so the rows kept are the first ones without a gap.
  QCOMPARE(driver_->rowTexts(rows - 1).first(), QString::number(rows));
}

void SelectFileTest::focusReturnsAfterLoad_data() {
  QTest::addColumn<bool>("cancel");
  QTest::addColumn<QString>("focused");
  // The click that started the load put the focus on Select file, which went
  // off meanwhile and handed it to the list; a click on Cancel takes none.
  QTest::newRow("load to the end") << false << "selectFileButton";
  QTest::newRow("Cancel clicked") << true << "entryView";
}

void SelectFileTest::focusReturnsAfterLoad() {
  QFETCH(bool, cancel);
  QFETCH(QString, focused);
  TempDir dir;
  // The longest list that still ends at a stop slot, to leave time for a click on Cancel during
  // the load.
  const QString path = Q(dir.write("big.vox", manyEntries(65535)));
  // Keyboard focus exists only in an active window.
  driver_->activate();
  const auto* extension = driver_->control<QLineEdit>("extensionEdit");

  // Takes a condition and an action. In the row without Cancel the condition is never true, so
  // done() must be false there, and the check after the load compares it with cancel.
  const OnceDuringCommand clickCancel(
      driver_->window(), [&] { return cancel && driver_->shown("cancelButton"); },
      [&] { driver_->click("cancelButton"); });
  QCOMPARE(driver_->selectFile(path), QString());
  QCOMPARE(clickCancel.done(), cancel);

  // Cancel hidden, the focus is back where it was as the load started or as
  // Cancel was clicked, and the next keystroke cannot replace the extension.
  QVERIFY(driver_->control<QPushButton>("cancelButton")->isHidden());
  QCOMPARE(driver_->focusedControl(), focused);
  QCOMPARE(extension->selectedText(), QString());
}

}  // namespace zandrop::test

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included after the class;
// without it the program does not link.
QTEST_MAIN(zandrop::test::SelectFileTest)
#include "select_file_test.moc"
