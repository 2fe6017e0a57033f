// "Run 1 file" driven through the window on a real X server, where the
// desktop opens files with xdg-open. The test installs its own desktop
// associations before the application starts: WAV files go to a handler
// script that appends the path it gets, one line per call, to a log. So the
// log shows which files reached the desktop, in which order, and when.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/entry_list_model.h"
#include "app/main_window.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

// How long xdg-open may take to reach the handler, and how long a file must
// stay the only one handed over while Stop current is not clicked.
constexpr qint64 kHandOverLimitMs = 15000;
constexpr int kHoldMs = 1000;

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The desktop of the test: an application for WAV files that logs each path
// it is given, made the default for their type.
class Desktop {
 public:
  void install() {
    const fs::path handler = root_.path() / "handler.sh";
    writeText(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log().string() + "'\n");
    fs::permissions(handler, fs::perms::owner_all);
    writeText(root_.path() / "data/applications/zandrop-test.desktop",
              "[Desktop Entry]\nType=Application\nName=Zandrop test handler\nExec=" +
                  handler.string() + " %f\nMimeType=audio/x-wav;audio/wav;\nTerminal=false\n");
    writeText(root_.path() / "config/mimeapps.list",
              "[Default Applications]\naudio/x-wav=zandrop-test.desktop\n"
              "audio/wav=zandrop-test.desktop\n");
    setenv("XDG_DATA_HOME", (root_.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_.path() / "config").c_str(), 1);
    // xdg-open's own lookup through mimeapps.list, not a desktop's tool.
    setenv("XDG_CURRENT_DESKTOP", "X-Generic", 1);
  }

  fs::path log() const { return root_.path() / "handler.log"; }

  // The paths handed over so far, in order.
  QStringList handedOver() const {
    std::ifstream in(log(), std::ios::binary);
    QStringList lines;
    for (std::string line; std::getline(in, line);) lines << QString::fromStdString(line);
    return lines;
  }

  void clearLog() const {
    std::error_code ignored;
    fs::remove(log(), ignored);
  }

 private:
  TempDir root_;
};

Desktop* desktop = nullptr;

// A WAV of its own for each index.
std::string wav(int index) {
  return makeWav(std::vector<std::int16_t>(400, static_cast<std::int16_t>(100 * (index + 1))));
}
}  // namespace

class RunFileTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void handsFilesOverOneAtATime();
  void pathReachesHandlerWhole_data();
  void pathReachesHandlerWhole();
  void doubleClickOnRowRunsItInRipperMode();
  void unwrittenRowsEndWithOneBox();
  void typeWithoutProgramIsReportedAndNotWaitedFor();
  void closingEndsTheWait();

 private:
  // Writes a voice archive of count WAVs, lists it and selects rows.
  void open(const std::string& name, int count, const std::vector<int>& rows);
  // Clicks Run 1 file and calls onTick every 20 ms while the command runs;
  // returns what went wrong with dialogs (none may open).
  QString runFilesWhile(const std::function<void()>& onTick);

  std::unique_ptr<TempDir> work_;
  std::unique_ptr<WindowDriver> driver_;
  std::string archivePath_;
};

void RunFileTest::initTestCase() {
  // Elsewhere the desktop's opener does nothing, and every test would fail
  // for want of a handler rather than for the window's sake.
  QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
  QVERIFY2(!QStandardPaths::findExecutable("xdg-open").isEmpty(),
           "xdg-open (Debian package xdg-utils) is needed");
  // The association must resolve before the window is tested through it,
  // and plain binary files must have no program.
  const auto defaultFor = [](const QString& type) {
    QProcess query;
    query.start("xdg-mime", {"query", "default", type});
    query.waitForFinished(10000);
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  };
  QCOMPARE(defaultFor("audio/x-wav"), QString("zandrop-test.desktop"));
  QCOMPARE(defaultFor("application/octet-stream"), QString());
}

void RunFileTest::init() {
  desktop->clearLog();
  work_ = std::make_unique<TempDir>();
  driver_ = std::make_unique<WindowDriver>();
}

void RunFileTest::cleanup() {
  driver_.reset();
  work_.reset();
}

void RunFileTest::open(const std::string& name, int count, const std::vector<int>& rows) {
  ArchiveBuilder archive;
  for (int i = 0; i < count; ++i) archive.entry(asStored(wav(i)));
  archivePath_ = work_->write(name, archive.stop().build());
  driver_->open(archivePath_);
  driver_->setRipperMode(false);
  driver_->selectRows(QList<int>(rows.begin(), rows.end()));
}

QString RunFileTest::runFilesWhile(const std::function<void()>& onTick) {
  const WhileCommandRuns ticker(driver_->window(), onTick, 20);
  DialogScript noDialogs;
  return driver_->click("runFileButton", noDialogs);
}

void RunFileTest::handsFilesOverOneAtATime() {
  const fs::path out = work_->path() / "out";
  fs::create_directory(out);
  driver_->setOutputFolder(out.string());
  open("VOICES.VOX", 4, {0, 2, 3});
  const QStringList expected = {QString::fromStdString((out / "VOICES.VOX_0.wav").string()),
                                QString::fromStdString((out / "VOICES.VOX_2.wav").string()),
                                QString::fromStdString((out / "VOICES.VOX_3.wav").string())};
  const QStringList statuses = {
      "Waiting on VOICES.VOX_0.wav: Stop current goes on to the next",
      "Waiting on VOICES.VOX_2.wav: Stop current goes on to the next",
      "Waiting on VOICES.VOX_3.wav: Stop current goes on to the next"};

  // For each file: wait until it reaches the handler, check that no other
  // one follows for a while, then click Stop current. A file that never
  // arrives is noted and passed by, so the run always ends.
  QStringList problems;
  int handedOver = 0;  // files seen by the handler and answered with Stop current
  QElapsedTimer phase;
  phase.start();
  bool arrived = false;
  const QString dialogs = runFilesWhile([&] {
    const QStringList log = desktop->handedOver();
    if (handedOver >= expected.size()) {
      if (phase.elapsed() > kHandOverLimitMs) {
        problems << "the run went on after the last file";
        driver_->click("stopAllButton");
        driver_->click("stopCurrentButton");
      }
      return;
    }
    if (!arrived) {
      if (log.size() > handedOver) {
        arrived = true;
        phase.restart();
        if (driver_->text("statusLabel") != statuses[handedOver])
          problems << "status " + driver_->text("statusLabel") + " while " + expected[handedOver] +
                          " was open";
      } else if (phase.elapsed() > kHandOverLimitMs) {
        problems << expected[handedOver] + " never reached the handler";
        ++handedOver;
        phase.restart();
        driver_->click("stopCurrentButton");
      }
      return;
    }
    if (phase.elapsed() < kHoldMs) return;
    if (log.size() != handedOver + 1)
      problems << QStringLiteral("%1 files handed over before Stop current number %2")
                      .arg(log.size())
                      .arg(handedOver + 1);
    arrived = false;
    ++handedOver;
    phase.restart();
    driver_->click("stopCurrentButton");
  });

  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  QCOMPARE(desktop->handedOver(), expected);
  // The files stay, written as Extract selected writes them.
  QCOMPARE(listFolder(out),
           std::vector<std::string>({"VOICES.VOX_0.wav", "VOICES.VOX_2.wav", "VOICES.VOX_3.wav"}));
  QCOMPARE(readFile(out / "VOICES.VOX_0.wav"), wav(0));
  QCOMPARE(readFile(out / "VOICES.VOX_2.wav"), wav(2));
  QCOMPARE(readFile(out / "VOICES.VOX_3.wav"), wav(3));
}

void RunFileTest::pathReachesHandlerWhole_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("archive");
  // The first folder name alone is longer than 80 characters.
  QTest::newRow("long folder with spaces")
      << "output folder with spaces, and a name long enough to make the whole path pass "
         "eighty characters"
      << "VOICES.VOX";
  QTest::newRow("archive name with spaces") << "out"
                                            << "MY OWN VOICES.VOX";
}

void RunFileTest::pathReachesHandlerWhole() {
  QFETCH(QString, folder);
  QFETCH(QString, archive);
  const fs::path out = work_->path() / folder.toStdString();
  fs::create_directory(out);
  driver_->setOutputFolder(out.string());
  open(archive.toStdString(), 1, {0});
  const QString expected =
      QString::fromStdString((out / (archive.toStdString() + "_0.wav")).string());

  QString problem;
  QElapsedTimer clock;
  clock.start();
  const QString dialogs = runFilesWhile([&] {
    if (desktop->handedOver().isEmpty() && clock.elapsed() < kHandOverLimitMs) return;
    if (desktop->handedOver().isEmpty()) problem = "the file never reached the handler";
    driver_->click("stopCurrentButton");
  });

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
  QCOMPARE(desktop->handedOver(), QStringList({expected}));
  QCOMPARE(readFile(expected.toStdString()), wav(0));
}

// A double-click on a row of an archive in ripper mode opens that entry, as
// Run 1 file does.
void RunFileTest::doubleClickOnRowRunsItInRipperMode() {
  const fs::path out = work_->path() / "out";
  fs::create_directory(out);
  driver_->setOutputFolder(out.string());
  open("VOICES.HQR", 3, {});
  driver_->setRipperMode(true);
  driver_->setExtension(".wav");
  QTreeView* view = driver_->entryView();
  const QRect row = view->visualRect(view->model()->index(2, 1));

  QString problem;
  QElapsedTimer clock;
  clock.start();
  const WhileCommandRuns stopWhenOpened(
      driver_->window(),
      [&] {
        if (desktop->handedOver().isEmpty() && clock.elapsed() < kHandOverLimitMs) return;
        if (desktop->handedOver().isEmpty()) problem = "the file never reached the handler";
        driver_->click("stopCurrentButton");
      },
      20);
  DialogScript noDialogs;
  // A double-click as the X server delivers it: press, release, then the
  // second press that arrives as a double-click.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
  noDialogs.stop();

  QVERIFY2(noDialogs.problems().isEmpty(), qPrintable(noDialogs.problems()));
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
  const fs::path expected = out / "VOICES.HQR_2.wav";
  QCOMPARE(desktop->handedOver(), QStringList({QString::fromStdString(expected.string())}));
  QCOMPARE(readFile(expected), asStored(wav(2)));
}

void RunFileTest::unwrittenRowsEndWithOneBox() {
  const fs::path missing = work_->path() / "missing";
  driver_->setOutputFolder(missing.string());
  open("VOICES.VOX", 2, {0, 1});

  const QStringList boxes = driver_->clickAnsweringBoxes("runFileButton");

  QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine(QString::fromStdString(
                      "2 of the 2 selected entries could not be written. Cannot create file " +
                      (missing / "VOICES.VOX_0.wav").string() + " (No such file or directory)."))});
  QCOMPARE(driver_->text("statusLabel"), QString("Failed: 0 of 2 files written"));
  QCOMPARE(desktop->handedOver(), QStringList());
  QVERIFY(!fs::exists(missing));
}

void RunFileTest::typeWithoutProgramIsReportedAndNotWaitedFor() {
  const fs::path out = work_->path() / "out";
  fs::create_directory(out);
  driver_->setOutputFolder(out.string());
  ArchiveBuilder archive;
  archive.entry(pattern(600)).entry(pattern(700)).stop();
  archivePath_ = work_->write("DATA.HQR", archive.build());
  driver_->open(archivePath_);
  driver_->setRipperMode(true);
  driver_->setExtension(".bin");
  driver_->selectRows({0, 1});

  // Nothing is open, so no row may wait for Stop current; one that does is
  // noted and let go.
  QStringList problems;
  QElapsedTimer clock;
  clock.start();
  const WhileCommandRuns ticker(
      driver_->window(),
      [&] {
        if (clock.elapsed() < kHandOverLimitMs || QApplication::activeModalWidget() != nullptr)
          return;
        problems << "the run waited for Stop current";
        clock.restart();
        driver_->click("stopCurrentButton");
      },
      20);
  const QStringList boxes = driver_->clickAnsweringBoxes("runFileButton");

  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  const auto noProgram = [&](const char* name) {
    return WindowDriver::errorBoxLine(QString::fromStdString(
        "No program is associated with the type of the file " + (out / name).string() + "."));
  };
  QCOMPARE(boxes, QStringList({noProgram("DATA.HQR_0.bin"), noProgram("DATA.HQR_1.bin")}));
  QCOMPARE(driver_->text("statusLabel"), QString("Done..."));
  QCOMPARE(desktop->handedOver(), QStringList());
  QCOMPARE(listFolder(out), std::vector<std::string>({"DATA.HQR_0.bin", "DATA.HQR_1.bin"}));
}

void RunFileTest::closingEndsTheWait() {
  const fs::path out = work_->path() / "out";
  fs::create_directory(out);
  driver_->setOutputFolder(out.string());
  open("VOICES.VOX", 3, {0, 1, 2});

  // The window is closed once the first file has reached the handler. A run
  // that still waits long after is noted and let go with Stop current.
  QString problem;
  QElapsedTimer clock;
  clock.start();
  bool closed = false;
  const QString dialogs = runFilesWhile([&] {
    if (!closed && !desktop->handedOver().isEmpty()) {
      closed = true;
      clock.restart();
      driver_->window().close();
    } else if (clock.elapsed() > kHandOverLimitMs) {
      problem = closed ? "the run went on after the close" : "the file never reached the handler";
      clock.restart();
      driver_->click("stopCurrentButton");
    }
  });

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
  QCOMPARE(desktop->handedOver(),
           QStringList({QString::fromStdString((out / "VOICES.VOX_0.wav").string())}));
  QCOMPARE(listFolder(out), std::vector<std::string>({"VOICES.VOX_0.wav"}));
  QTRY_VERIFY(!driver_->window().isVisible());
}

}  // namespace zandrop::test

int main(int argc, char** argv) {
  // The associations must be in place before anything asks the desktop.
  zandrop::test::Desktop desktop;
  desktop.install();
  zandrop::test::desktop = &desktop;
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  QApplication application(argc, argv);
  zandrop::test::RunFileTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "run_file_test.moc"
