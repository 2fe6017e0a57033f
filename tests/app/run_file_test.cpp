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
#include "app/main_form.h"
#include "app/modal_script.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

// How long xdg-open may take to reach the handler, and how long a file must
// stay the only one handed over while Stop current is not clicked.
constexpr qint64 kHandOverLimitMs = 15000;
constexpr int kHoldMs = 1000;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The desktop of the test: an application for WAV files that logs each path
// it is given, made the default for their type.
class Desktop {
 public:
  void Install() {
    const fs::path handler = root_.Path() / "handler.sh";
    WriteText(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + Log().string() + "'\n");
    fs::permissions(handler, fs::perms::owner_all);
    WriteText(root_.Path() / "data/applications/zandrop-test.desktop",
              "[Desktop Entry]\nType=Application\nName=Zandrop test handler\nExec=" +
                  handler.string() + " %f\nMimeType=audio/x-wav;audio/wav;\nTerminal=false\n");
    WriteText(root_.Path() / "config/mimeapps.list",
              "[Default Applications]\naudio/x-wav=zandrop-test.desktop\n"
              "audio/wav=zandrop-test.desktop\n");
    setenv("XDG_DATA_HOME", (root_.Path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_.Path() / "config").c_str(), 1);
    // xdg-open's own lookup through mimeapps.list, not a desktop's tool.
    setenv("XDG_CURRENT_DESKTOP", "X-Generic", 1);
  }

  fs::path Log() const { return root_.Path() / "handler.log"; }

  // The paths handed over so far, in order.
  QStringList HandedOver() const {
    std::ifstream in(Log(), std::ios::binary);
    QStringList lines;
    for (std::string line; std::getline(in, line);) lines << QString::fromStdString(line);
    return lines;
  }

  void ClearLog() const {
    std::error_code ignored;
    fs::remove(Log(), ignored);
  }

 private:
  TempDir root_;
};

Desktop* desktop = nullptr;

// A WAV of its own for each index, stored as a voice archive stores it: its
// first byte replaced.
std::string Wav(int index) {
  return MakeWav(std::vector<std::int16_t>(400, static_cast<std::int16_t>(100 * (index + 1))));
}
std::string Stored(std::string wav) {
  wav[0] = 'X';
  return wav;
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

 private:
  // Writes a voice archive of count WAVs, lists it and selects rows.
  void Open(const std::string& name, int count, const std::vector<int>& rows);
  // Clicks Run 1 file and calls onTick every 20 ms while the command runs;
  // returns what went wrong with dialogs (none may open).
  QString RunFilesWhile(const std::function<void()>& onTick);

  std::unique_ptr<TempDir> work_;
  std::unique_ptr<TForm1> form_;
  std::string archivePath_;
};

void RunFileTest::initTestCase() {
  // Elsewhere the desktop's opener does nothing, and every test would fail
  // for want of a handler rather than for the window's sake.
  QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
  QVERIFY2(!QStandardPaths::findExecutable("xdg-open").isEmpty(),
           "xdg-open (Debian package xdg-utils) is needed");
  // The association must resolve before the window is tested through it.
  QProcess query;
  query.start("xdg-mime", {"query", "default", "audio/x-wav"});
  QVERIFY(query.waitForFinished(10000));
  QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(),
           QString("zandrop-test.desktop"));
}

void RunFileTest::init() {
  desktop->ClearLog();
  work_ = std::make_unique<TempDir>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void RunFileTest::cleanup() {
  form_.reset();
  work_.reset();
}

void RunFileTest::Open(const std::string& name, int count, const std::vector<int>& rows) {
  ArchiveBuilder archive;
  for (int i = 0; i < count; ++i) archive.Entry(Stored(Wav(i)));
  archivePath_ = work_->Write(name, archive.Stop().Build());
  form_->VoxFile->setText(QString::fromStdString(archivePath_));
  form_->LoadEntryList();
  form_->def->setChecked(false);
  for (int row : rows)
    form_->ResList->selectionModel()->select(form_->Entries->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString RunFileTest::RunFilesWhile(const std::function<void()>& onTick) {
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (form_->CommandRunning()) onTick();
  });
  ticker.start(20);
  ModalScript noDialogs;
  form_->Button8->click();
  noDialogs.Stop();
  return noDialogs.Problems();
}

void RunFileTest::handsFilesOverOneAtATime() {
  const fs::path out = work_->Path() / "out";
  fs::create_directory(out);
  OutputFolder = QString::fromStdString(out.string() + "/");
  Open("VOICES.VOX", 4, {0, 2, 3});
  const QStringList expected = {QString::fromStdString((out / "VOICES.VOX_0.wav").string()),
                                QString::fromStdString((out / "VOICES.VOX_2.wav").string()),
                                QString::fromStdString((out / "VOICES.VOX_3.wav").string())};
  const QStringList statuses = {"Extracting file: 0", "Extracting file: 2", "Extracting file: 3"};

  // For each file: wait until it reaches the handler, check that no other
  // one follows for a while, then click Stop current. A file that never
  // arrives is noted and passed by, so the run always ends.
  QStringList problems;
  int handedOver = 0;  // files seen by the handler and answered with Stop current
  QElapsedTimer phase;
  phase.start();
  bool arrived = false;
  const QString dialogs = RunFilesWhile([&] {
    const QStringList log = desktop->HandedOver();
    if (handedOver >= expected.size()) {
      if (phase.elapsed() > kHandOverLimitMs) {
        problems << "the run went on after the last file";
        form_->Button7->click();
        form_->Button6->click();
      }
      return;
    }
    if (!arrived) {
      if (log.size() > handedOver) {
        arrived = true;
        phase.restart();
        if (form_->Label1->text() != statuses[handedOver])
          problems << "status " + form_->Label1->text() + " while " + expected[handedOver] +
                          " was open";
      } else if (phase.elapsed() > kHandOverLimitMs) {
        problems << expected[handedOver] + " never reached the handler";
        ++handedOver;
        phase.restart();
        form_->Button6->click();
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
    form_->Button6->click();
  });

  QCOMPARE(form_->Label1->text(), QString("Done..."));
  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  QCOMPARE(desktop->HandedOver(), expected);
  // The files stay, written as Extract selected writes them.
  QCOMPARE(ListFolder(out),
           std::vector<std::string>({"VOICES.VOX_0.wav", "VOICES.VOX_2.wav", "VOICES.VOX_3.wav"}));
  QCOMPARE(ReadFile(out / "VOICES.VOX_0.wav"), Wav(0));
  QCOMPARE(ReadFile(out / "VOICES.VOX_2.wav"), Wav(2));
  QCOMPARE(ReadFile(out / "VOICES.VOX_3.wav"), Wav(3));
}

void RunFileTest::pathReachesHandlerWhole_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("archive");
  // The first folder name alone is longer than 80 characters.
  QTest::newRow("long folder with spaces")
      << "output folder with spaces, and a name long enough to make the whole path pass "
         "eighty characters"
      << "VOICES.VOX";
  QTest::newRow("archive name with spaces") << "out" << "MY OWN VOICES.VOX";
}

void RunFileTest::pathReachesHandlerWhole() {
  QFETCH(QString, folder);
  QFETCH(QString, archive);
  const fs::path out = work_->Path() / folder.toStdString();
  fs::create_directory(out);
  OutputFolder = QString::fromStdString(out.string() + "/");
  Open(archive.toStdString(), 1, {0});
  const QString expected =
      QString::fromStdString((out / (archive.toStdString() + "_0.wav")).string());

  QString problem;
  QElapsedTimer clock;
  clock.start();
  const QString dialogs = RunFilesWhile([&] {
    if (desktop->HandedOver().isEmpty() && clock.elapsed() < kHandOverLimitMs) return;
    if (desktop->HandedOver().isEmpty()) problem = "the file never reached the handler";
    form_->Button6->click();
  });

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problem.isEmpty(), qPrintable(problem));
  QCOMPARE(desktop->HandedOver(), QStringList({expected}));
  QCOMPARE(ReadFile(expected.toStdString()), Wav(0));
}

}  // namespace zandrop::test

int main(int argc, char** argv) {
  // The associations must be in place before anything asks the desktop.
  zandrop::test::Desktop desktop;
  desktop.Install();
  zandrop::test::desktop = &desktop;
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  QApplication application(argc, argv);
  zandrop::test::RunFileTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "run_file_test.moc"
