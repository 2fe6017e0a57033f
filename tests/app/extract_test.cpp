// The window's "Extract all" and "Extract selected", driven through its
// buttons against archives built for each case. What the window writes is
// checked byte for byte, and compared with what zandrop-cli writes for the
// same archive, mode, extension and rows.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/extract_fixtures.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

// One case of Extract selected (or Extract all) that ends without a message box.
struct QuietCase {
  Command runCommand = Command::ExtractSelected;
  std::string archive;  // empty: no archive is chosen at all
  QList<int> rows;      // rows to select
  FileMap before;       // files in the output folder before the command
  FileMap after;        // ... and after it
  QString status;       // the status line afterwards
  QStringList states;   // the controls' states afterwards
};

}  // namespace
}  // namespace zandrop::test

Q_DECLARE_METATYPE(zandrop::test::QuietCase)

namespace zandrop::test {

class ExtractTest : public QObject, private ExtractFixture {
  Q_OBJECT

 private slots:
  void init() { setUp(); }
  void cleanup() { tearDown(); }

  void extractAllNumbersBySlotAndSelectedByRow();
  void windowWritesWhatTheCliWrites_data();
  void windowWritesWhatTheCliWrites();
  void cancelStopsExtractAllAfterAContiguousRun();
  void quietEndings_data();
  void quietEndings();
  void closingStopsExtractAll();
  void modeBoxIsOffDuringExtractAll();
  void unpackBoxWritesOriginalBytesAndIsRemembered();
};

void ExtractTest::extractAllNumbersBySlotAndSelectedByRow() {
  const std::string first = "first entry";
  const std::string second = "x" + pattern(300);
  driver_->open(writeArchive(ArchiveBuilder().entry(first).empty().entry(second).stop().build()));
  QCOMPARE(driver_->rowCount(), 2);

  QStringList boxes = run(Command::ExtractAll);
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(1, ".wav"), voice(first)},
                                            {entryFile(3, ".wav"), voice(second)}}));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  QVERIFY(driver_->control<QPushButton>("cancelButton")->isHidden());

  driver_->selectRows({0, 1});
  boxes += run(Command::ExtractSelected);
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(0, ".wav"), voice(first)},
                                            {entryFile(1, ".wav"), voice(second)},
                                            {entryFile(3, ".wav"), voice(second)}}));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  QCOMPARE(boxes, QStringList());
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithRows);
}

void ExtractTest::windowWritesWhatTheCliWrites_data() {
  QTest::addColumn<bool>("ripper");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QList<int>>("rows");  // empty: Extract all
  QTest::addColumn<QList<int>>("numbers");
  // Rows 1 and 2 are slots 2 and 3: numbered 3 and 4 by Extract all.
  QTest::newRow("voice, all") << false << ".___" << QList<int>{} << QList<int>{1, 3, 4};
  QTest::newRow("voice, rows") << false << ".___" << QList<int>{1, 2} << QList<int>{1, 2};
  QTest::newRow("ripper .bin, all") << true << ".bin" << QList<int>{} << QList<int>{1, 3, 4};
  QTest::newRow("ripper .bin, rows") << true << ".bin" << QList<int>{1, 2} << QList<int>{1, 2};
  QTest::newRow("ripper, extension without a dot")
      << true << "raw" << QList<int>{} << QList<int>{1, 3, 4};
  QTest::newRow("ripper, empty extension") << true << "" << QList<int>{0} << QList<int>{0};
}

void ExtractTest::windowWritesWhatTheCliWrites() {
  QFETCH(bool, ripper);
  QFETCH(QString, extension);
  QFETCH(QList<int>, rows);
  QFETCH(QList<int>, numbers);

  // A large entry, past the size read in one piece, and a one-byte entry.
  const std::vector<std::string> payloads = {"x small", "x" + pattern(300 * 1024), "y"};
  const std::string archive = writeArchive(ArchiveBuilder()
                                               .entry(payloads[0])
                                               .empty()
                                               .entry(payloads[1])
                                               .entry(payloads[2])
                                               .stop()
                                               .build());
  driver_->open(archive);  // sets the mode from the name: override it afterwards
  driver_->setRipperMode(ripper);
  driver_->setExtension(extension);
  driver_->selectRows(rows);
  const QStringList boxes = run(rows.isEmpty() ? Command::ExtractAll : Command::ExtractSelected);
  QCOMPARE(boxes, QStringList());
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));

  // Extract all writes entry i as numbers[i]; rows write row r as numbers[k].
  const std::string suffix = ripper ? extension.toStdString() : ".wav";
  FileMap expected;
  for (qsizetype i = 0; i < numbers.size(); ++i) {
    const std::string& stored = payloads[static_cast<std::size_t>(rows.isEmpty() ? i : rows[i])];
    expected[entryFile(numbers[i], suffix)] = ripper ? stored : voice(stored);
  }
  const FileMap window = readFolder(out());
  COMPARE_FILES(window, expected);

  TempDir cliOut;
  QStringList args = {"extract",
                      QString::fromStdString(archive),
                      "-o",
                      QString::fromStdString(cliOut.path().string()),
                      "--mode",
                      ripper ? "ripper" : "voice",
                      "--ext=" + extension};
  if (!rows.isEmpty()) {
    QStringList rowTexts;
    for (int row : rows) rowTexts << QString::number(row);
    args << "--rows" << rowTexts.join(',');
  } else {
    args << "--manifest";  // Extract all writes the manifest the command line writes
  }
  QProcess cli;
  cli.start(ZANDROP_CLI_PATH, args);
  QVERIFY2(cli.waitForFinished(60000), "zandrop-cli did not finish");
  QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
           cli.readAllStandardError().constData());
  COMPARE_FILES(readFolder(out(), true), readFolder(cliOut.path(), true));
}

void ExtractTest::cancelStopsExtractAllAfterAContiguousRun() {
  constexpr int kTotal = 20000;
  const std::vector<std::string> payloads = smallPayloads(kTotal);
  driver_->open(writeArchive(archiveOf(payloads)));
  QCOMPARE(driver_->rowCount(), kTotal);
  driver_->activate();

  QStringList statesWhileRunning;
  const fs::path firstFile = out() / entryFile(1, ".wav");
  OnceDuringCommand cancel(
      driver_->window(), [&] { return fs::exists(firstFile); },
      [&] {
        statesWhileRunning = driver_->controlStates();
        driver_->click("cancelButton");
      });
  const QStringList boxes = run(Command::ExtractAll);
  QVERIFY2(cancel.done(), "Extract all ended before Cancel could be pressed");
  QCOMPARE(statesWhileRunning, kStatesWhileRunning);

  const FileMap written = readFolder(out());
  const int count = static_cast<int>(written.size());
  QVERIFY2(count >= 1 && count < kTotal, qPrintable(QString("%1 files written").arg(count)));
  FileMap expected;
  for (int number = 1; number <= count; ++number)
    expected[entryFile(number, ".wav")] = voice(payloads[static_cast<std::size_t>(number - 1)]);
  COMPARE_FILES(written, expected);
  QCOMPARE(driver_->text("statusLabel"),
           QString("Cancelled: %1 of %2 files written").arg(count).arg(kTotal));
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithoutRows);
  QCOMPARE(boxes, QStringList());
  // Extract all went off and handed the focus to the list, where it was as
  // Cancel was clicked, and where it stays: not passed on to the extension box.
  QCOMPARE(driver_->focusedControl(), QString("entryView"));
  QCOMPARE(driver_->control<QLineEdit>("extensionEdit")->selectedText(), QString());
}

void ExtractTest::quietEndings_data() {
  QTest::addColumn<QuietCase>("testCase");
  const std::vector<std::string> payloads = smallPayloads(3);
  const std::string noEntries = ArchiveBuilder().empty().stop().build();
  // A command that would do nothing is off and takes no click.
  QTest::newRow("selected: no row selected")
      << QuietCase{Command::ExtractSelected, archiveOf(payloads), {}, {}, {}, "untouched",
                   kStatesAtRestWithoutRows};
  QTest::newRow("selected: empty list") << QuietCase{
      Command::ExtractSelected, noEntries, {}, {}, {}, "untouched", kStatesAtRestWithoutRows};
  QTest::newRow("all: empty list")
      << QuietCase{Command::ExtractAll, noEntries, {}, {}, {}, "Done...", kStatesAtRestWithoutRows};
  QTest::newRow("selected: no archive chosen")
      << QuietCase{Command::ExtractSelected, {}, {}, {}, {}, "untouched", kStatesWithoutArchive};
  QTest::newRow("all: no archive chosen")
      << QuietCase{Command::ExtractAll, {}, {}, {}, {}, "untouched", kStatesWithoutArchive};
}

void ExtractTest::quietEndings() {
  QFETCH(QuietCase, testCase);
  if (!testCase.archive.empty()) driver_->open(writeArchive(testCase.archive));
  driver_->selectRows(testCase.rows);
  for (const auto& [name, bytes] : testCase.before) outDir_->write(name, bytes);
  driver_->control<QLabel>("statusLabel")->setText("untouched");

  const QStringList boxes = run(testCase.runCommand);
  QCOMPARE(boxes, QStringList());
  COMPARE_FILES(readFolder(out()), testCase.after);
  QCOMPARE(driver_->text("statusLabel"), testCase.status);
  QCOMPARE(driver_->controlStates(), testCase.states);
}

void ExtractTest::closingStopsExtractAll() {
  constexpr int kTotal = 20000;
  const std::vector<std::string> payloads = smallPayloads(kTotal);
  driver_->open(writeArchive(archiveOf(payloads)));
  OnceDuringCommand close(
      driver_->window(), [&] { return fs::exists(out() / entryFile(1, ".wav")); },
      [&] { driver_->window().close(); });

  const QStringList boxes = run(Command::ExtractAll);
  QVERIFY2(close.done(), "Extract all ended before the window could be closed");

  // The run stopped at its next check: whole files only, and far from all.
  const FileMap written = readFolder(out());
  const int count = static_cast<int>(written.size());
  QVERIFY2(count >= 1 && count < kTotal / 2, qPrintable(QString("%1 files written").arg(count)));
  FileMap expected;
  for (int number = 1; number <= count; ++number)
    expected[entryFile(number, ".wav")] = voice(payloads[static_cast<std::size_t>(number - 1)]);
  COMPARE_FILES(written, expected);
  QCOMPARE(boxes, QStringList());
  QTRY_VERIFY(!driver_->window().isVisible());
}

void ExtractTest::modeBoxIsOffDuringExtractAll() {
  constexpr int kTotal = 20000;
  const std::vector<std::string> payloads = smallPayloads(kTotal);
  driver_->open(writeArchive(archiveOf(payloads)));
  driver_->setExtension(".bin");

  // A click on the mode box while the run goes on does nothing.
  const fs::path firstFile = out() / entryFile(1, ".wav");
  bool enabledDuring = true;
  OnceDuringCommand toggle(
      driver_->window(), [&] { return fs::exists(firstFile); },
      [&] {
        enabledDuring = driver_->enabled("ripperModeBox");
        driver_->click("ripperModeBox");
      });
  const QStringList boxes = run(Command::ExtractAll);
  QVERIFY2(toggle.done(), "Extract all ended before the mode box could be clicked");
  QVERIFY(!enabledDuring);
  QVERIFY(!driver_->control<QCheckBox>("ripperModeBox")->isChecked());
  QCOMPARE(boxes, QStringList());
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  FileMap expected;
  for (int number = 1; number <= kTotal; ++number)
    expected[entryFile(number, ".wav")] = voice(payloads[static_cast<std::size_t>(number - 1)]);
  COMPARE_FILES(readFolder(out()), expected);
}

// The Unpack box writes packed entries as their original bytes, and is set
// again at the next start.
void ExtractTest::unpackBoxWritesOriginalBytesAndIsRemembered() {
  // Slot 0 packed as type 1, slot 1 as type 2, slot 2 stored as it is.
  const std::vector<std::string> originals = {"x" + std::string(2000, 'a') + "end",
                                              "x" + pattern(700) + pattern(700), "x stored"};
  const auto sizeOf = [&](std::size_t i) { return static_cast<std::int32_t>(originals[i].size()); };
  driver_->open(writeArchive(ArchiveBuilder()
                                 .entry(packedPayload(originals[0], 1), 1, sizeOf(0))
                                 .entry(packedPayload(originals[1], 2), 2, sizeOf(1))
                                 .entry(originals[2], 0)
                                 .stop()
                                 .build()));
  auto* unpack = driver_->control<QCheckBox>("unpackBox");
  QVERIFY(!unpack->isChecked());

  driver_->click("unpackBox");
  QVERIFY(unpack->isChecked());
  QCOMPARE(run(Command::ExtractAll), QStringList());
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(1, ".wav"), voice(originals[0])},
                                            {entryFile(2, ".wav"), voice(originals[1])},
                                            {entryFile(3, ".wav"), voice(originals[2])}}));

  // Cleared: the stored bytes, as always.
  driver_->click("unpackBox");
  driver_->selectRows({0});
  QCOMPARE(run(Command::ExtractSelected), QStringList());
  QCOMPARE(readFile(out() / entryFile(0, ".wav")), voice(packedPayload(originals[0], 1)));

  driver_->click("unpackBox");
  driver_->reopen();
  QVERIFY(driver_->control<QCheckBox>("unpackBox")->isChecked());
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::ExtractTest)
#include "extract_test.moc"
