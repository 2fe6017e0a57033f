// "Open output folder" from the entry list's context menu on a real X
// server, where the desktop opens folders with xdg-open. The test installs
// its own file manager before the application starts: a script that
// appends the path it gets to a log, made the default for folders.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "entry_menu_keys.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

constexpr int kHandOverLimitMs = 15000;
// The file manager stays this long after it logged the folder; a window
// that waited on it would be held as long.
constexpr int kFileManagerRunsMs = 5000;

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class FileManager {
 public:
  void install() {
    const fs::path handler = root_.path() / "file-manager.sh";
    writeText(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log().string() + "'\nsleep " +
                           std::to_string(kFileManagerRunsMs / 1000) + "\n");
    fs::permissions(handler, fs::perms::owner_all);
    writeText(root_.path() / "data/applications/zandrop-test-folders.desktop",
              "[Desktop Entry]\nType=Application\nName=Zandrop test file manager\nExec=" +
                  handler.string() + " %f\nMimeType=inode/directory;\nTerminal=false\n");
    writeText(root_.path() / "config/mimeapps.list",
              "[Default Applications]\ninode/directory=zandrop-test-folders.desktop\n");
    setenv("XDG_DATA_HOME", (root_.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_.path() / "config").c_str(), 1);
    // xdg-open's own lookup through mimeapps.list, not a desktop's tool.
    setenv("XDG_CURRENT_DESKTOP", "X-Generic", 1);
  }

  // The folders handed over so far, without a separator at the end.
  QStringList handedOver() const {
    std::ifstream in(log(), std::ios::binary);
    QStringList lines;
    for (std::string line; std::getline(in, line);) {
      QString folder = QString::fromStdString(line);
      while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
      lines << folder;
    }
    return lines;
  }

 private:
  fs::path log() const { return root_.path() / "file-manager.log"; }

  TempDir root_;
};

FileManager* fileManager = nullptr;

}  // namespace

class OpenOutputFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(!QStandardPaths::findExecutable("xdg-open").isEmpty(),
             "xdg-open (Debian package xdg-utils) is needed");
  }

  // The folder reaches the file manager and the window goes on at once:
  // nothing waits for the file manager, and no box comes.
  void folderReachesTheFileManager() {
    const TempDir work;
    const fs::path out = work.path() / "output folder";
    fs::create_directory(out);
    WindowDriver driver;
    driver.open(work.write("ITEMS.HQR", ArchiveBuilder().entry("a").stop().build()));
    driver.setOutputFolder(out.string());
    QMenu* menu = openEntryMenu(driver, 0, MenuOpening::RightClick);
    QVERIFY(menu != nullptr);
    DialogScript noDialogs;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(startMenuItem(*menu, "openOutputFolderAction"));
    const qint64 commandMs = clock.elapsed();
    noDialogs.stop();

    QCOMPARE(noDialogs.problems(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(fileManager->handedOver(), QStringList{Q(out)}, kHandOverLimitMs);
    QVERIFY2(commandMs < kFileManagerRunsMs, "the window waited on the file manager");
    QVERIFY(!driver.window().commandRunning());
  }
};

}  // namespace zandrop::test

int main(int argc, char** argv) {
  // The association must be in place before anything asks the desktop.
  zandrop::test::FileManager fileManager;
  fileManager.install();
  zandrop::test::fileManager = &fileManager;
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  QApplication application(argc, argv);
  zandrop::test::OpenOutputFolderTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "open_output_folder_test.moc"
