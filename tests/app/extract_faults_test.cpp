// "Extract all" and "Extract selected" when something fails: a bad entry, a
// locked, shortened or deleted archive, an output folder that is missing or
// goes away, an extension that would leave the folder. Nothing is lost and
// no partial file is left.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/extract_fixtures.h"
#include "support/window_driver.h"

namespace zandrop::test {

// Each test opens an archive, brings about one failure, runs a command through its button and
// compares the boxes seen, the files left and the controls' states with exact expectations.
// Extract all numbers files by slot from 1 and stops at the first entry that fails. Extract
// selected numbers them by row from 0, goes on past a failed row, and reports all failures in one
// box that gives the first error. Files put in the output folder beforehand show whether a failed
// entry leaves the older file of its name as it was.
class ExtractFaultsTest : public QObject, private ExtractFixture {
  Q_OBJECT

 private slots:
  // Qt Test calls init() and cleanup() around each data row too, so no row sees the files or the
  // window of the one before.
  void init() { setUp(); }
  void cleanup() { tearDown(); }

  void failingEntryEndsExtractAllAndKeepsItsOldFile();
  void lockedArchiveIsReported();
  void missingOutputFolderIsReported();
  void outputFolderRemovedDuringExtractAll();
  void archiveCutShortAfterListing();
  void failedRowsEndWithOneBox_data();
  void failedRowsEndWithOneBox();
  void archiveDeletedAfterListing();
  void extensionWithSlash_data();
  void extensionWithSlash();
};

// Slot 3 claims a stored size of 1 MiB, far past the end of the file. Extract all counts from 1,
// so the message and the file name both call it entry 4.
void ExtractFaultsTest::failingEntryEndsExtractAllAndKeepsItsOldFile() {
  const std::vector<std::string> payloads = smallPayloads(5);
  driver_->open(writeArchive(ArchiveBuilder()
                                 .entry(payloads[0])
                                 .entry(payloads[1])
                                 .entry(payloads[2])
                                 .entryWithStoredSize(payloads[3], 1 << 20)
                                 .entry(payloads[4])
                                 .stop()
                                 .build()));
  // Longer than the 10 bytes that replace it, so a file overwritten in place without being
  // shortened would show as wrong bytes.
  const std::string olderFirst(500, 'o');
  const std::string olderFourth = "the fourth entry as written before";
  outDir_->write(entryFile(1, ".wav"), olderFirst);
  outDir_->write(entryFile(4, ".wav"), olderFourth);

  const QStringList boxes = run(Command::ExtractAll);
  // The numbers follow from the layout: six table slots of 4 bytes make 24, and five entries of a
  // 10-byte header and a 10-byte payload make 100, so the file ends at 124. The fourth entry
  // starts at 24 + 3 * 20 = 84, its data at 94, and 94 + 1,048,576 = 1,048,670.
  QCOMPARE(boxes,
           QStringList{WindowDriver::errorBoxLine(
               "Stream read error (entry 4 needs bytes up to 1,048,670; the file ends at 124).")});
  // The fifth entry is sound but has no file, because the run ended at the fourth. The 3 in the
  // status line counts the files before it.
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(1, ".wav"), voice(payloads[0])},
                                            {entryFile(2, ".wav"), voice(payloads[1])},
                                            {entryFile(3, ".wav"), voice(payloads[2])},
                                            {entryFile(4, ".wav"), olderFourth}}));
  QCOMPARE(driver_->text("statusLabel"), QString("Failed: 3 of 5 files written"));
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithoutRows);
}

// The lock is taken only after the archive has been listed, so the failure has to come from the
// command opening the file again. The rows stay selected and the controls stay on, so the user can
// try again.
void ExtractFaultsTest::lockedArchiveIsReported() {
  const std::string path = writeArchive(archiveOf(smallPayloads(2)));
  driver_->open(path);
  driver_->selectRows({0, 1});
  // flock(1) takes the exclusive lock, says so, and holds it until its
  // standard input closes.
  QProcess holder;
  // With --nonblock, a lock that cannot be had ends flock at once instead of leaving it waiting.
  // The shell that prints "locked" starts only once the lock is held, so reading that word is
  // enough to go on.
  holder.start("flock", {"--exclusive", "--nonblock", QString::fromStdString(path), "sh", "-c",
                         "echo locked; exec cat"});
  QVERIFY2(holder.waitForReadyRead(5000), "flock(1) did not take the lock");
  QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
  const QString expected = WindowDriver::errorBoxLine(
      QString::fromStdString("Cannot open file " + path + " (in use by another program)."));

  for (Command command : {Command::ExtractAll, Command::ExtractSelected}) {
    const QStringList boxes = run(command);
    QCOMPARE(boxes, QStringList{expected});
    COMPARE_FILES(readFolder(out()), FileMap());
    QCOMPARE(driver_->controlStates(), kStatesAtRestWithRows);
  }
  // End of input ends cat, and with it flock and the lock.
  holder.closeWriteChannel();
  QVERIFY(holder.waitForFinished(5000));
}

void ExtractFaultsTest::missingOutputFolderIsReported() {
  driver_->open(writeArchive(archiveOf(smallPayloads(2))));
  // Named but never created. The empty listing of out() below also shows that the command does not
  // create it.
  const std::string missing = outDir_->folder() + "missing/";
  driver_->setOutputFolder(missing);

  const QStringList boxes = run(Command::ExtractAll);
  QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine(QString::fromStdString(
                      "Cannot create file " + missing + entryFile(1, ".wav") +
                      " (No such file or directory)."))});
  COMPARE_FILES(readFolder(out()), FileMap());
  QCOMPARE(driver_->text("statusLabel"), QString("Failed: 0 of 2 files written"));
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithoutRows);
}

void ExtractFaultsTest::outputFolderRemovedDuringExtractAll() {
  // Enough entries that the run is still going when the first file is noticed and the folder
  // removed; should it end sooner, the check of done() says so.
  constexpr int kTotal = 20000;
  driver_->open(writeArchive(archiveOf(smallPayloads(kTotal))));
  const fs::path folder = out() / "sub";
  fs::create_directory(folder);
  driver_->setOutputFolder(folder.string() + "/");
  // Waiting for the first file makes sure that the run has begun writing, so the failure comes in
  // the middle and not at the start.
  OnceDuringCommand removeFolder(
      driver_->window(), [&] { return fs::exists(folder / entryFile(1, ".wav")); },
      [&] { fs::remove_all(folder); });

  const QStringList boxes = run(Command::ExtractAll);
  QVERIFY2(removeFolder.done(), "Extract all ended before the folder could be removed");
  QCOMPARE(boxes.size(), 1);
  // The status says how many files were written; the next one failed.
  const QString status = driver_->text("statusLabel");
  // How many files were written before the removal varies from run to run, so the count is read
  // from the status line instead of being fixed.
  const QRegularExpressionMatch written =
      QRegularExpression("^Failed: (\\d+) of 20000 files written$").match(status);
  QVERIFY2(written.hasMatch(), qPrintable(status));
  // Files are numbered from 1 without gaps here, so after N written files the failing one is N +
  // 1: a status of 41 goes with an error about number 42.
  const std::string failed = entryFile(written.captured(1).toInt() + 1, ".wav");
  QCOMPARE(boxes.first(), WindowDriver::errorBoxLine(
                              QString::fromStdString("Cannot create file " + folder.string() + "/" +
                                                     failed + " (No such file or directory).")));
  // The run must not bring the removed folder back in order to go on writing.
  QVERIFY(!fs::exists(folder));
  COMPARE_FILES(readFolder(out()), FileMap());
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithoutRows);
}

// Three commands run on the same cut file. The first finds that the file changed and only lists it
// again; the second and third work from the new list and fail at the entry that was cut.
void ExtractFaultsTest::archiveCutShortAfterListing() {
  const std::vector<std::string> payloads = smallPayloads(5);
  // The builder is kept after build() because the place of the cut is worked out from its
  // entryOffset(3).
  ArchiveBuilder builder;
  for (const std::string& payload : payloads) builder.entry(payload);
  const std::string path = writeArchive(builder.stop().build());
  driver_->open(path);
  QList<QStringList> listed;
  for (int row = 0; row < 4; ++row) listed << driver_->rowTexts(row);
  // Keep entries 0 to 2 whole and half of entry 3.
  fs::resize_file(path, static_cast<std::uintmax_t>(builder.entryOffset(3)) + 12);
  const std::string older = "written by an earlier run";

  // Row 3 is the one whose data is cut, so its older file must outlast both runs of Extract
  // selected.
  outDir_->write(entryFile(3, ".wav"), older);
  driver_->selectRows({0, 1, 2, 3, 4});
  {
    // The rows were read from the whole file: none is used, and the list is
    // read again from the file as it now is.
    const QStringList boxes = run(Command::ExtractSelected);
    QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine(
                        Q(path) +
                        " changed since it was listed. The list has been read again; "
                        "select the entries again. " +
                        Q(path) +
                        ": no end of the offset table among its first 65,536 slots: "
                        "the file is truncated or not an archive of this kind.")});
    COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(3, ".wav"), older}}));
    // The cut removed the stop slot and entry 4's header: the rows of the
    // entries whose headers remain read as before, and rows of junk follow.
    for (int row = 0; row < 4; ++row) QCOMPARE(driver_->rowTexts(row), listed[row]);
    // The selection was made in the old list and is not carried over to the new one, so the rows
    // have to be selected again below.
    QCOMPARE(driver_->selectedRowCount(), 0);
  }
  driver_->selectRows({0, 1, 2, 3, 4});
  {
    const QStringList boxes = run(Command::ExtractSelected);
    // The file was cut at 84 + 12 = 96, which leaves entry 3 its 10-byte header and 2 of its 10
    // payload bytes; it needs bytes up to 104. Row 4 fails as well, hence 2 of 5, but only the
    // first error is given.
    QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine(
                        "2 of the 5 selected entries could not be written. Stream read error "
                        "(entry 3 needs bytes up to 104; the file ends at 96).")});
  }
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(0, ".wav"), voice(payloads[0])},
                                            {entryFile(1, ".wav"), voice(payloads[1])},
                                            {entryFile(2, ".wav"), voice(payloads[2])},
                                            {entryFile(3, ".wav"), older}}));
  QCOMPARE(driver_->text("statusLabel"), QString("Failed: 3 of 5 files written"));

  // The two commands number differently, so the files _1 and _2 of the last run would be mistaken
  // for output of this one. The folder is emptied, and the older file now takes number 4, which
  // Extract all gives to the cut entry.
  fs::remove_all(out());
  fs::create_directory(out());
  outDir_->write(entryFile(4, ".wav"), older);
  const QStringList boxes = run(Command::ExtractAll);
  QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine(
                      "Stream read error (entry 4 needs bytes up to 104; the file ends at 96).")});
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(1, ".wav"), voice(payloads[0])},
                                            {entryFile(2, ".wav"), voice(payloads[1])},
                                            {entryFile(3, ".wav"), voice(payloads[2])},
                                            {entryFile(4, ".wav"), older}}));
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithRows);
}

void ExtractFaultsTest::failedRowsEndWithOneBox_data() {
  QTest::addColumn<QList<int>>("rows");
  QTest::addColumn<bool>("folderMissing");
  QTest::addColumn<QList<int>>("written");  // rows whose files are written
  QTest::addColumn<QString>("message");     // "%1": the output folder
  // Row 1's stored size runs past the end of the archive.
  QTest::newRow("the middle of three rows fails")
      << QList<int>{0, 1, 2} << false << QList<int>{0, 2}
      << "1 of the 3 selected entries could not be written. Stream read error (entry 1 needs bytes "
         "up to 1,048,622; the file ends at 76).";
  QTest::newRow("the one selected row fails")
      << QList<int>{1} << false << QList<int>{}
      << "The selected entry could not be written. Stream read error (entry 1 needs bytes up to "
         "1,048,622; the file ends at 76).";
  // Both rows are sound here and fail only for want of the folder. The box gives the error of row
  // 0, the first to fail.
  QTest::newRow("every row fails: the output folder is missing")
      << QList<int>{0, 2} << true << QList<int>{}
      << "2 of the 2 selected entries could not be written. Cannot create file "
         "%1VOICE.VOX_0.wav (No such file or directory).";
}

// A failed row does not end the run: with rows 0, 1 and 2 selected, row 2 is still written after
// row 1 has failed.
void ExtractFaultsTest::failedRowsEndWithOneBox() {
  QFETCH(QList<int>, rows);
  QFETCH(bool, folderMissing);
  QFETCH(QList<int>, written);
  QFETCH(QString, message);
  const std::vector<std::string> payloads = smallPayloads(3);
  driver_->open(writeArchive(ArchiveBuilder()
                                 .entry(payloads[0])
                                 .entryWithStoredSize(payloads[1], 1 << 20)
                                 .entry(payloads[2])
                                 .stop()
                                 .build()));
  const std::string older = "row 1 as written before";
  // This goes into the real output folder even when the command is pointed at the missing one, so
  // it must be there unchanged in each case.
  outDir_->write(entryFile(1, ".wav"), older);
  const std::string folder = folderMissing ? outDir_->folder() + "missing/" : outDir_->folder();
  driver_->setOutputFolder(folder);
  driver_->selectRows(rows);

  const QStringList boxes = run(Command::ExtractSelected);
  QCOMPARE(boxes,
           QStringList{WindowDriver::errorBoxLine(message.arg(QString::fromStdString(folder)))});
  // Row 1 is never among the written rows, so the loop adds to the older file's entry and does not
  // replace it.
  FileMap expected = {{entryFile(1, ".wav"), older}};
  for (int row : written)
    expected[entryFile(row, ".wav")] = voice(payloads[static_cast<std::size_t>(row)]);
  COMPARE_FILES(readFolder(out()), expected);
  QCOMPARE(driver_->text("statusLabel"),
           QString("Failed: %1 of %2 files written").arg(written.size()).arg(rows.size()));
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithRows);
}

// The window keeps its list and selection when the file is gone. Each command opens the archive by
// its path again, fails there and writes nothing, and the second one meets the same error as the
// first.
void ExtractFaultsTest::archiveDeletedAfterListing() {
  const std::string path = writeArchive(archiveOf(smallPayloads(2)));
  driver_->open(path);
  driver_->selectRows({0, 1});
  fs::remove(path);
  for (Command command : {Command::ExtractAll, Command::ExtractSelected}) {
    const QStringList boxes = run(command);
    QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine(QString::fromStdString(
                        "Cannot open file " + path + " (No such file or directory)."))});
    COMPARE_FILES(readFolder(out()), FileMap());
    QCOMPARE(driver_->controlStates(), kStatesAtRestWithRows);
  }
}

void ExtractFaultsTest::extensionWithSlash_data() {
  // Command can be a column type because extract_fixtures.h declares it as a metatype.
  QTest::addColumn<Command>("command");
  QTest::addColumn<bool>("ripper");
  QTest::addColumn<QString>("extension");
  QTest::newRow("all, /../x") << Command::ExtractAll << true << "/../x";
  QTest::newRow("all, a/b") << Command::ExtractAll << true << "a/b";
  QTest::newRow("selected, /../x") << Command::ExtractSelected << true << "/../x";
  QTest::newRow("selected, a/b") << Command::ExtractSelected << true << "a/b";
  // Voice mode does not use the extension, so it does not matter there.
  QTest::newRow("voice mode, all, a/b") << Command::ExtractAll << false << "a/b";
  QTest::newRow("voice mode, selected, /../x") << Command::ExtractSelected << false << "/../x";
}

// In ripper mode the extension becomes part of the file name, so a slash in it would make a path:
// "a/b" on entry 1 gives "VOICE.VOX_1a/b". The command has to refuse it with one box and write
// nothing. Voice mode writes ".wav" whatever the extension is.
void ExtractFaultsTest::extensionWithSlash() {
  QFETCH(Command, command);
  QFETCH(bool, ripper);
  QFETCH(QString, extension);
  const std::vector<std::string> payloads = smallPayloads(2);
  driver_->open(writeArchive(archiveOf(payloads)));
  driver_->selectRows({0, 1});
  // The output goes one level below out(), so that a file landing beside the folder would show up
  // in the listing of out().
  const fs::path folder = out() / "out";
  fs::create_directory(folder);
  driver_->setOutputFolder(folder.string() + "/");
  // This comes after open(), which sets the mode from the archive's name and would undo it.
  driver_->setRipperMode(ripper);
  driver_->setExtension(extension);

  const QStringList boxes = run(command);
  FileMap expected;
  if (ripper) {
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.front().startsWith(WindowDriver::errorBoxLine("")), qPrintable(boxes.front()));
    // The wording is not compared in full, but the message has to show the extension that was
    // refused.
    QVERIFY2(boxes.front().contains(extension), qPrintable(boxes.front()));
  } else {
    QCOMPARE(boxes, QStringList());
    // The same two entries become _1 and _2 with Extract all, and _0 and _1 with Extract selected.
    const int first = command == Command::ExtractAll ? 1 : 0;
    for (int i = 0; i < 2; ++i)
      expected[entryFile(first + i, ".wav")] = voice(payloads[static_cast<std::size_t>(i)]);
  }
  COMPARE_FILES(readFolder(folder), expected);
  // Nothing may have been added beside the output folder or next to the archive, whether or not
  // the extension was refused.
  QCOMPARE(names(out()), QStringList{"out"});
  QCOMPARE(names(archiveDir_->path()), QStringList{QString::fromStdString(kArchiveName)});
  QCOMPARE(driver_->controlStates(), kStatesAtRestWithRows);
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::ExtractFaultsTest)
#include "extract_faults_test.moc"
