// The entry list's context menu: its items in order with the line before
// the row commands, Undo's key shown, each row command on and off with its
// button, and Extract selected started from the menu by the arrow keys.

#include <QAction>
#include <QMenu>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "entry_menu_keys.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {

// Each test gets a fresh window with a three-entry archive open, so no rewrite has been made that
// could be undone. One test reads the menu's actions without showing it. The other two open it by
// key on a given row, then either compare its items with the window's buttons or start one with
// the arrow keys and check the files and status line it leaves.
class EntryMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  void init() {
    work_ = std::make_unique<TempDir>();
    driver_ = std::make_unique<WindowDriver>();
    archive_ = work_->write(
        "ITEMS.HQR", ArchiveBuilder().entry("zero").entry("one").entry("two").stop().build());
    driver_->open(archive_);
  }
  // The window goes before the folder object, so it never outlives the folder its archive was
  // written to.
  void cleanup() {
    driver_.reset();
    work_.reset();
  }

  void itemsInOrderWithTheirLineAndKey();
  void rowCommandsAreOnAsTheirButtons_data();
  void rowCommandsAreOnAsTheirButtons();
  void extractSelectedFromTheMenu();

 private:
  std::unique_ptr<TempDir> work_;
  std::unique_ptr<WindowDriver> driver_;
  std::string archive_;
};

void EntryMenuTest::itemsInOrderWithTheirLineAndKey() {
  QStringList items;
  QString undoKey;
  for (const QAction* action : driver_->control<QMenu>("entryMenu")->actions()) {
    // A separator is noted as "-", so the comparison below also fixes where the line stands among
    // the items.
    items << (action->isSeparator() ? "-" : action->objectName());
    if (action->objectName() == "undoAction")
      undoKey = action->shortcut().toString(QKeySequence::PortableText);
  }
  QCOMPARE(items, QStringList({"replaceAction", "putBackAction", "undoAction", "-",
                               "extractSelectedAction", "playAction", "runFileAction",
                               "openOutputFolderAction"}));
  QCOMPARE(undoKey, QString("Ctrl+Z"));
}

void EntryMenuTest::rowCommandsAreOnAsTheirButtons_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::newRow("no row") << QList<int>{};
  QTest::newRow("two rows") << QList<int>{0, 2};
}

void EntryMenuTest::rowCommandsAreOnAsTheirButtons() {
  QFETCH(QList<int>, rows);
  // The menu opens on row 1, which is in neither selection, so the current row differs from the
  // selected ones and cannot stand in for them.
  driver_->selectRows(rows);
  // By key: a right-click would select the row it is on.
  QMenu* menu = openEntryMenu(*driver_, 1, MenuOpening::MenuKey);
  QVERIFY(menu != nullptr);
  const auto on = [menu](const char* name) { return menu->findChild<QAction*>(name)->isEnabled(); };
  QCOMPARE(on("extractSelectedAction"), driver_->enabled("extractSelectedButton"));
  QCOMPARE(on("playAction"), driver_->enabled("playButton"));
  QCOMPARE(on("runFileAction"), driver_->enabled("runFileButton"));
  // Agreement with the button would also hold if both were wrong, so this item is tied to the
  // selection itself: off for no row, on for rows 0 and 2.
  QCOMPARE(on("extractSelectedAction"), !rows.isEmpty());
  QVERIFY(on("openOutputFolderAction"));
  QVERIFY(on("putBackAction"));
  QVERIFY(!on("undoAction"));
  menu->close();
}

void EntryMenuTest::extractSelectedFromTheMenu() {
  const std::filesystem::path out = work_->path() / "out";
  std::filesystem::create_directory(out);
  driver_->setOutputFolder(out.string());
  driver_->selectRows({0, 2});
  QMenu* menu = openEntryMenu(*driver_, 2, MenuOpening::MenuKey);
  QVERIFY(menu != nullptr);
  DialogScript noDialogs;
  QVERIFY(startMenuItem(*menu, "extractSelectedAction"));
  noDialogs.stop();

  QCOMPARE(noDialogs.problems(), QString());
  QCOMPARE(listFolder(out), std::vector<std::string>({"ITEMS.HQR_0.___", "ITEMS.HQR_2.___"}));
  // The bytes come out as stored. Voice mode would have replaced the first one, giving "Rwo".
  QCOMPARE(readFile(out / "ITEMS.HQR_2.___"), std::string("two"));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::EntryMenuTest)
#include "entry_menu_test.moc"
