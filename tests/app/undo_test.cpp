// "Undo" after "Replace with file…": from the entry list's context menu,
// and by Ctrl+Z anywhere in the window, it gives the archive back byte for
// byte, and is offered again only after the next rewrite.

#include <QAction>
#include <QFileDialog>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "entry_menu_keys.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {

enum class UndoBy { Menu, CtrlZ };

class UndoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  void init() {
    work_ = std::make_unique<TempDir>();
    driver_ = std::make_unique<WindowDriver>();
  }
  void cleanup() {
    driver_.reset();
    work_.reset();
  }

  void undoGivesTheArchiveBack_data();
  void undoGivesTheArchiveBack();
  void ctrlZIsTheTextBoxsOwnThere();

 private:
  // Replaces row 1 with a file through the menu; what went wrong, if anything.
  QString replaceRowOne(const std::string& bytes);
  bool undoOffered() const {
    return driver_->control<QMenu>("entryMenu")->findChild<QAction*>("undoAction")->isEnabled();
  }

  std::unique_ptr<TempDir> work_;
  std::unique_ptr<WindowDriver> driver_;
};

QString UndoTest::replaceRowOne(const std::string& bytes) {
  const std::string file = work_->write("edited.bin", bytes);
  driver_->selectRows({1});
  QMenu* menu = openEntryMenu(*driver_, 1, MenuOpening::MenuKey);
  if (menu == nullptr) return "no menu";
  DialogScript script;
  script.expect("replaceFileDialog", typePath(Q(file)));
  if (!startMenuItem(*menu, "replaceAction")) return "Replace with file is off";
  script.stop();
  return script.problems();
}

void UndoTest::undoGivesTheArchiveBack_data() {
  QTest::addColumn<int>("undoBy");
  QTest::newRow("menu") << int(UndoBy::Menu);
  QTest::newRow("Ctrl+Z") << int(UndoBy::CtrlZ);
}

void UndoTest::undoGivesTheArchiveBack() {
  QFETCH(int, undoBy);
  const std::string bytes =
      ArchiveBuilder().entry(pattern(300)).gap("kept").entry(pattern(500), 0).stop().build();
  const std::string archive = work_->write("ITEMS.HQR", bytes);
  driver_->open(archive);
  driver_->activate();
  QVERIFY(!undoOffered());

  // Twice: Undo is offered again by the next rewrite.
  for (const std::string& edit : {std::string("first edit"), std::string("second, longer edit")}) {
    QCOMPARE(replaceRowOne(edit), QString());
    QVERIFY(readFile(archive) != bytes);
    QVERIFY(undoOffered());

    DialogScript noDialogs;
    if (UndoBy(undoBy) == UndoBy::Menu) {
      QMenu* menu = openEntryMenu(*driver_, 1, MenuOpening::RightClick);
      QVERIFY(menu != nullptr);
      QVERIFY(startMenuItem(*menu, "undoAction"));
    } else {
      driver_->activate();
      QTest::keyClick(driver_->control("playButton"), Qt::Key_Z, Qt::ControlModifier);
    }
    noDialogs.stop();

    QCOMPARE(noDialogs.problems(), QString());
    QVERIFY(readFile(archive) == bytes);
    QCOMPARE(driver_->rowTexts(1).at(2), QString("500"));
    QVERIFY(!undoOffered());
    QCOMPARE(listFolder(work_->path()), std::vector<std::string>({"ITEMS.HQR", "edited.bin"}));
  }
}

// In the extension box Ctrl+Z takes back typing, as in every text box; the
// archive stays rewritten.
void UndoTest::ctrlZIsTheTextBoxsOwnThere() {
  const std::string bytes = ArchiveBuilder().entry("a").entry("b").stop().build();
  const std::string archive = work_->write("ITEMS.HQR", bytes);
  driver_->open(archive);
  driver_->activate();
  driver_->setRipperMode(true);
  QCOMPARE(replaceRowOne("edited"), QString());
  const std::string rewritten = readFile(archive);
  driver_->activate();
  QWidget* extension = driver_->control("extensionEdit");
  extension->setFocus();
  const QString before = driver_->text("extensionEdit");
  QTest::keyClicks(extension, "x");

  QTest::keyClick(extension, Qt::Key_Z, Qt::ControlModifier);

  QCOMPARE(driver_->text("extensionEdit"), before);
  QVERIFY(readFile(archive) == rewritten);
  QVERIFY(undoOffered());
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::UndoTest)
#include "undo_test.moc"
