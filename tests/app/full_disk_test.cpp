// "Extract all" and "Extract selected" into a folder on a file system that
// fills up during the run: the files that appear are whole, the failing
// entry leaves nothing, and the box says why.

#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app/extract_fixtures.h"
#include "support/small_disk.h"
#include "support/window_driver.h"

namespace zandrop::test {

// Each data row gives a command, the free space left, the files that must exist afterwards and the
// error text. The body builds the same three-entry archive for each row, so only the command and
// the point where space runs out differ.
class FullDiskTest : public QObject {
  Q_OBJECT

 private slots:
  void filesAreWholeOrAbsent_data();
  void filesAreWholeOrAbsent();
};

void FullDiskTest::filesAreWholeOrAbsent_data() {
  QTest::addColumn<Command>("command");
  QTest::addColumn<int>("freeBytes");
  QTest::addColumn<QStringList>("written");  // files, by name
  QTest::addColumn<QString>("message");
  // Every entry is 8 KiB: two pages.
  const QString noSpace = "Stream write error (No space left on device).";
  QTest::newRow("all: full before the first entry")
      << Command::ExtractAll << 0 << QStringList{} << noSpace;
  // 12288 bytes hold the first file's 8192 and one 4096-byte page of the second, so the second
  // write fails with half its data stored.
  QTest::newRow("all: full in the middle of the second entry")
      << Command::ExtractAll << 12288 << QStringList{"VOICE.VOX_1.wav"} << noSpace;
  // 16384 is exactly 2 * 8192: the second file must still count as written, and the third fails at
  // its first page.
  QTest::newRow("all: full exactly at the second entry's end")
      << Command::ExtractAll << 16384 << QStringList{"VOICE.VOX_1.wav", "VOICE.VOX_2.wav"}
      << noSpace;
  // Extract selected counts the rows it could not write, including those after the first failure:
  // 3 - 0 here, then 3 - 1 and 3 - 2 below.
  QTest::newRow("selected: full before the first row")
      << Command::ExtractSelected << 0 << QStringList{}
      << "3 of the 3 selected entries could not be written. " + noSpace;
  QTest::newRow("selected: full in the middle of the second row")
      << Command::ExtractSelected << 12288 << QStringList{"VOICE.VOX_0.wav"}
      << "2 of the 3 selected entries could not be written. " + noSpace;
  QTest::newRow("selected: full exactly at the second row's end")
      << Command::ExtractSelected << 16384 << QStringList{"VOICE.VOX_0.wav", "VOICE.VOX_1.wav"}
      << "1 of the 3 selected entries could not be written. " + noSpace;
}

void FullDiskTest::filesAreWholeOrAbsent() {
  QFETCH(Command, command);
  QFETCH(int, freeBytes);
  QFETCH(QStringList, written);
  QFETCH(QString, message);
  SmallDisk disk(1 << 20);
  if (!disk.mounted()) QSKIP("cannot mount a tmpfs here (it takes root)");
  const TempDir archiveDir;
  // All three are 8192 bytes long but differ in content, so a file holding the wrong entry fails
  // the comparison.
  const std::vector<std::string> payloads = {"x" + pattern(8191), std::string(8192, 'b'),
                                             "y" + pattern(8192).substr(1)};
  WindowDriver driver;
  driver.open(archiveDir.write(kArchiveName, archiveOf(payloads)));
  driver.setRipperMode(false);
  const fs::path out = disk.path() / "out";
  fs::create_directory(out);
  driver.setOutputFolder(out.string() + "/");
  driver.selectRows({0, 1, 2});
  // Comes after the output folder is made, since that needs space too. The archive lies in another
  // folder, outside the small disk.
  disk.leaveFree(static_cast<std::uint64_t>(freeBytes));

  const QStringList boxes = driver.clickAnsweringBoxes(
      command == Command::ExtractAll ? "extractAllButton" : "extractSelectedButton");

  QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine(message)});
  FileMap expected;
  for (const QString& name : written) {
    // VOICE.VOX_<n>.wav: entry n - 1 from Extract all, row n from Extract selected.
    const int number = name.split('_').last().split('.').first().toInt();
    // VOICE.VOX_1.wav gives number 1, which is payload 0 for Extract all and payload 1 for Extract
    // selected.
    const int index = command == Command::ExtractAll ? number - 1 : number;
    expected[name.toStdString()] = voice(payloads[static_cast<std::size_t>(index)]);
  }
  // Compares the folder as a whole, so a partial file left by the failing entry is caught as well.
  COMPARE_FILES(readFolder(out), expected);
  QCOMPARE(driver.controlStates(), kStatesAtRestWithRows);
}

}  // namespace zandrop::test

// Stands outside the namespace because it defines main.
QTEST_MAIN(zandrop::test::FullDiskTest)
#include "full_disk_test.moc"
