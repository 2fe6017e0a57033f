// "Put back folder…" from the entry list's context menu, used as a person
// uses it: the menu opened by key or right-click, the item reached with the
// arrow keys, the folder chosen in its dialog, a take ticked in the box and
// Return pressed. The archive afterwards holds what zandrop-cli replace
// --manifest writes from the same folder. The box itself is checked apart.

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/put_back_box.h"
#include "entry_menu_keys.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

QStringList listLines(const QWidget* box, const char* name) {
  QStringList lines;
  const auto* list = box->findChild<QListWidget*>(name);
  if (list == nullptr || list->isHidden()) return lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

PutBackBox boxWithEveryKindOfLine() {
  PutBackBox box;
  box.title = "Put back folder";
  box.summary = "2 of 5 files go back into VOICE.VOX.";
  box.goingBack = {"ID 1  VOICE.VOX_1.wav  +1,204 bytes"};
  box.confirmable = {"ID 2  VOICE.VOX_2.wav  is 22,050 Hz mono",
                     "ID 3  VOICE.VOX_3.wav  holds the bytes of ID 4"};
  box.refused = {"ID 5  VOICE.VOX_5.wav  was changed in the archive too"};
  box.note = "Undo will not be offered.";
  box.acceptCaption = "Put back";
  box.cancelCaption = "Cancel";
  return box;
}

}  // namespace

class PutBackTest : public QObject {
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

  void boxShowsEveryLineAndReturnsTheTicks();
  void boxAnswers_data();
  void boxAnswers();
  void putBackFolderWritesWhatTheCliWrites_data();
  void putBackFolderWritesWhatTheCliWrites();

 private:
  std::unique_ptr<TempDir> work_;
  std::unique_ptr<WindowDriver> driver_;
};

// The lines as the session gives them, nothing ticked at first; Space ticks
// the second take and Return presses Put back.
void PutBackTest::boxShowsEveryLineAndReturnsTheTicks() {
  const PutBackBox box = boxWithEveryKindOfLine();
  QStringList goingBack, confirmable, refused;
  QString summary, note, title;
  QList<bool> tickedAtFirst;
  DialogScript script;
  script.expect("putBackBox", [&](QWidget* dialog) {
    title = dialog->windowTitle();
    summary = dialog->findChild<QLabel*>("summaryLabel")->text();
    note = dialog->findChild<QLabel*>("noteLabel")->text();
    goingBack = listLines(dialog, "goingBackList");
    confirmable = listLines(dialog, "confirmableList");
    refused = listLines(dialog, "refusedList");
    auto* list = dialog->findChild<QListWidget*>("confirmableList");
    for (int row = 0; row < list->count(); ++row)
      tickedAtFirst << (list->item(row)->checkState() == Qt::Checked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  const std::optional<std::vector<bool>> ticks = askPutBack(&driver_->window(), box);
  script.stop();

  QCOMPARE(script.problems(), QString());
  QCOMPARE(title, QString("Put back folder"));
  QCOMPARE(summary, QString("2 of 5 files go back into VOICE.VOX."));
  QCOMPARE(note, QString("Undo will not be offered."));
  QCOMPARE(goingBack, QStringList{"ID 1  VOICE.VOX_1.wav  +1,204 bytes"});
  QCOMPARE(confirmable, QStringList({"ID 2  VOICE.VOX_2.wav  is 22,050 Hz mono",
                                     "ID 3  VOICE.VOX_3.wav  holds the bytes of ID 4"}));
  QCOMPARE(refused, QStringList{"ID 5  VOICE.VOX_5.wav  was changed in the archive too"});
  QCOMPARE(tickedAtFirst, QList<bool>({false, false}));
  QVERIFY(ticks.has_value());
  QCOMPARE(*ticks, std::vector<bool>({false, true}));
}

// Return with the focus where the box puts it, Escape, and Cancel clicked;
// a box that cannot put anything back keeps its button off, and Return
// there presses Cancel.
void PutBackTest::boxAnswers_data() {
  QTest::addColumn<bool>("canAccept");
  QTest::addColumn<int>("key");  // 0: Cancel clicked
  QTest::addColumn<bool>("accepted");
  QTest::newRow("Return puts back") << true << int(Qt::Key_Return) << true;
  QTest::newRow("Escape cancels") << true << int(Qt::Key_Escape) << false;
  QTest::newRow("Cancel clicked") << true << 0 << false;
  QTest::newRow("nothing to put back") << false << int(Qt::Key_Return) << false;
}

void PutBackTest::boxAnswers() {
  QFETCH(bool, canAccept);
  QFETCH(int, key);
  QFETCH(bool, accepted);
  PutBackBox box = boxWithEveryKindOfLine();
  box.confirmable.clear();
  box.canAccept = canAccept;
  bool buttonOn = false;
  DialogScript script;
  script.expect("putBackBox", [&](QWidget* dialog) {
    buttonOn = dialog->findChild<QPushButton*>("putBackButton")->isEnabled();
    if (key == 0) {
      QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
      return;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  });
  const std::optional<std::vector<bool>> ticks = askPutBack(&driver_->window(), box);
  script.stop();

  QCOMPARE(script.problems(), QString());
  QCOMPARE(buttonOn, canAccept);
  QCOMPARE(ticks.has_value(), accepted);
}

void PutBackTest::putBackFolderWritesWhatTheCliWrites_data() {
  QTest::addColumn<int>("opening");
  QTest::newRow("menu key") << int(MenuOpening::MenuKey);
  QTest::newRow("right-click") << int(MenuOpening::RightClick);
}

// Extract all writes the folder and its manifest; one take is edited in
// the same format, one recorded at another rate (it goes back only when
// ticked), one left alone.
void PutBackTest::putBackFolderWritesWhatTheCliWrites() {
  QFETCH(int, opening);
  const std::string bytes = ArchiveBuilder()
                                .entry(asStored(makeWav({1, 2})), 0)
                                .entry(asStored(makeWav({3, 4, 5})), 0)
                                .entry(asStored(makeWav({6})), 0)
                                .stop()
                                .build();
  const std::string archive = work_->write("VOICE.VOX", bytes);
  fs::create_directories(work_->path() / "cli");
  const std::string cliCopy = (work_->path() / "cli" / "VOICE.VOX").string();
  fs::copy_file(archive, cliCopy);
  const fs::path out = work_->path() / "out";
  fs::create_directories(out);
  driver_->open(archive);
  driver_->setOutputFolder(out.string());
  QCOMPARE(driver_->clickAnsweringBoxes("extractAllButton"), QStringList());
  QVERIFY(fs::exists(out / "VOICE.VOX.json"));
  work_->write("out/VOICE.VOX_2.wav", makeWav({30, 40, 50, 60, 70}));
  work_->write("out/VOICE.VOX_3.wav", makeWav({60, 61}, 22050));

  QProcess cli;
  cli.start(ZANDROP_CLI_PATH,
            {"replace", Q(cliCopy), "--manifest", Q(out / "VOICE.VOX.json"), "--any-format"});
  QVERIFY(cli.waitForFinished(30000));
  QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

  driver_->selectRows({0});
  QMenu* menu = openEntryMenu(*driver_, 0, MenuOpening(opening));
  QVERIFY(menu != nullptr);
  QString openedIn;
  QStringList goingBack, confirmable;
  DialogScript script;
  script.expect("putBackFolderDialog", [&](QWidget* dialog) {
    openedIn = shownFolder(qobject_cast<QFileDialog*>(dialog));
    typePath(Q(out))(dialog);
  });
  script.expect("putBackBox", [&](QWidget* box) {
    goingBack = listLines(box, "goingBackList");
    confirmable = listLines(box, "confirmableList");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  QVERIFY(startMenuItem(*menu, "putBackAction"));
  script.stop();

  QCOMPARE(script.problems(), QString());
  QCOMPARE(openedIn, Q(out));
  QCOMPARE(goingBack.size(), 1);
  QVERIFY2(goingBack.first().contains("VOICE.VOX_2.wav"), qPrintable(goingBack.first()));
  QCOMPARE(confirmable.size(), 1);
  QVERIFY2(confirmable.first().contains("VOICE.VOX_3.wav"), qPrintable(confirmable.first()));
  QVERIFY(readFile(archive) != bytes);
  QVERIFY(readFile(archive) == readFile(cliCopy));
  QCOMPARE(driver_->text("statusLabel"), QString("Put back 2 of 3 entries"));
  // The list was read again: the edited entries' sizes.
  QCOMPARE(driver_->rowTexts(1).at(2), QString::number(makeWav({30, 40, 50, 60, 70}).size()));
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::PutBackTest)
#include "put_back_test.moc"
