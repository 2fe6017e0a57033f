// "Play selected", "Stop current" and "Stop all" driven through the window on
// the offscreen platform. SDL's disk audio driver stands in for the sound
// card: it writes every sample it plays to a file, in real time, and zeros
// while the device is paused. Each entry's WAV holds one non-zero sample
// value of its own, so the file shows which sounds played, in which order and
// how much of each. All WAVs share one format, so the device, and with it the
// file, stays open for the whole process; a test reads what the file gained
// since the test began.
//
// With --without-audio-device the program instead tests a machine where the
// sound library finds no usable audio device.

#include <sys/stat.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/entry_list_model.h"
#include "app/main_window.h"
#include "preview/sound_player.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRate = 8000;  // one format for every sound, see above

// A WAV of count samples, all of value.
std::string tone(std::int16_t value, int count) {
  return makeWav(std::vector<std::int16_t>(static_cast<std::size_t>(count), value), kRate);
}

// One sound as the disk file shows it: count samples of one value.
struct Played {
  std::int16_t value = 0;
  int count = 0;
};

// The non-zero samples of raw 16-bit little-endian mono audio, grouped into
// runs of one value: the silence between sounds drops out.
std::vector<Played> playedRuns(const std::string& raw) {
  std::vector<Played> runs;
  for (std::size_t at = 0; at + 1 < raw.size(); at += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(raw[at]) |
                                                  static_cast<unsigned char>(raw[at + 1]) << 8);
    if (sample == 0) continue;
    if (runs.empty() || runs.back().value != sample) runs.push_back({sample, 0});
    ++runs.back().count;
  }
  return runs;
}

// "1000 x 5000, -2000 x 2400": what played, for comparing and for messages.
QString describe(const std::vector<Played>& runs) {
  QStringList parts;
  for (const Played& run : runs) parts << QStringLiteral("%1 x %2").arg(run.value).arg(run.count);
  return parts.join(", ");
}

// The file the disk audio driver writes.
class DiskAudio {
 public:
  explicit DiskAudio(fs::path path) : path_(std::move(path)) {}

  // 0 until the device first opens.
  std::uintmax_t size() const {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(path_, missing);
    return missing ? 0 : size;
  }

  // The device truncates the file each time it opens.
  void remove() const {
    std::error_code missing;
    fs::remove(path_, missing);
  }

  std::string since(std::uintmax_t offset) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(offset));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path path_;
};

// Points the system's temporary folder at an empty folder of the test while
// it lives, so the folders the window makes there can be watched.
class PrivateTempFolder {
 public:
  PrivateTempFolder()
      : original_(qgetenv("TMPDIR")), hadOriginal_(qEnvironmentVariableIsSet("TMPDIR")) {
    fs::create_directory(path());
    qputenv("TMPDIR", QFile::encodeName(QString::fromStdString(path().string())));
  }
  ~PrivateTempFolder() {
    if (hadOriginal_)
      qputenv("TMPDIR", original_);
    else
      qunsetenv("TMPDIR");
  }
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  fs::path path() const { return root_.path() / "tmp"; }
  QStringList folders() const {
    QStringList names;
    for (const std::string& name : listFolder(path())) names << QString::fromStdString(name);
    return names;
  }

 private:
  TempDir root_;
  QByteArray original_;
  bool hadOriginal_;
};

// A window on an archive of the test's own in a private temporary folder.
struct PlayFixture {
  TempDir work;
  WindowDriver driver;  // before tmp: its own folders lie outside the watched one
  PrivateTempFolder tmp;
  std::string archivePath;

  // Writes the archive, lists it and selects rows.
  void open(const std::string& name, const std::string& bytes, const std::vector<int>& rows) {
    archivePath = work.write(name, bytes);
    driver.open(archivePath);
    driver.selectRows(QList<int>(rows.begin(), rows.end()));
  }

  // Presses Play selected and returns once its run has ended. tick is called
  // every 10 ms meanwhile: the run's waits handle events. Returns what went
  // wrong with dialogs; script says which ones are expected (none by default).
  QString play(const std::function<void()>& tick = {}, DialogScript* script = nullptr) {
    std::optional<DialogScript> noDialogs;
    if (script == nullptr) script = &noDialogs.emplace();
    const WhileCommandRuns ticker(
        driver.window(), tick ? tick : [] {}, 10);
    return driver.click("playButton", *script);
  }
};

}  // namespace

// The sounds reach the disk file as they play.
class PlayTest : public QObject {
  Q_OBJECT

 public:
  explicit PlayTest(fs::path diskFile) : disk_(std::move(diskFile)) {}

 private slots:
  void init();
  void cleanup();
  void cleanupTestCase();

  void playsSelectedRowsInRowOrder();
  void stopCurrentEndsOnlyTheCurrentSound();
  void stopAllEndsTheRun();
  void closingEndsTheRun();
  void unplayableRowGetsABox_data();
  void unplayableRowGetsABox();
  void controlsWhilePlaying();
  void emptyArchivePathDoesNothing();
  void archiveGoneShowsErrorBox();
  void enterOnRowPlaysIt();

 private:
  // What played since the test began. The driver writes a buffer as it takes
  // it from the queue; the short wait lets the last write land.
  std::vector<Played> playedSinceStart() const {
    QTest::qWait(100);
    return playedRuns(disk_.since(start_));
  }

  // A tick that clicks button once the disk file holds a sample of value,
  // that is once the sound of that value is being played. When none comes
  // within the limit it notes so and stops the run.
  std::function<void()> clickWhenPlaying(QPushButton* button, std::int16_t value) {
    return whenPlaying(value, [button] { button->click(); });
  }
  // The same with any action.
  std::function<void()> whenPlaying(std::int16_t value, std::function<void()> action) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [this, action = std::move(action), value, clock, done = false]() mutable {
      if (done) return;
      for (const Played& run : playedRuns(disk_.since(start_))) {
        if (run.value != value) continue;
        done = true;
        action();
        return;
      }
      if (clock->elapsed() > 5000) {
        done = true;
        problems_ << QStringLiteral("no sample %1 within 5 s").arg(value);
        rig_->driver.click("stopAllButton");
      }
    };
  }

  DiskAudio disk_;
  std::uintmax_t start_ = 0;
  std::unique_ptr<PlayFixture> rig_;
  QStringList problems_;
};

void PlayTest::init() {
  rig_ = std::make_unique<PlayFixture>();
  // Each run opens the device afresh, which starts the file again.
  disk_.remove();
  start_ = 0;
  problems_.clear();
}

void PlayTest::cleanup() { rig_.reset(); }

void PlayTest::cleanupTestCase() { closeSoundDevice(); }

void PlayTest::playsSelectedRowsInRowOrder() {
  // Row 1 is not selected; the others are selected last to first. Row 0 is
  // longer than the device's buffer, so it reaches the device in two parts.
  rig_->open("SOUNDS.VOX",
             ArchiveBuilder()
                 .entry(asStored(tone(1000, 5000)))
                 .entry(asStored(tone(500, 2000)))
                 .entry(asStored(tone(-2000, 2400)))
                 .entry(asStored(tone(3000, 1600)))
                 .stop()
                 .build(),
             {3, 2, 0});

  QStringList statuses;
  QStringList folderProblems;
  int ticksWithFolder = 0;
  const QString dialogs = rig_->play([&] {
    const QString status = rig_->driver.text("statusLabel");
    if (statuses.isEmpty() || statuses.back() != status) statuses << status;
    // The sound being played lies in a folder of the run's own, which only
    // the user can enter.
    const QStringList folders = rig_->tmp.folders();
    if (folders.isEmpty()) return;
    ++ticksWithFolder;
    struct stat info {};
    const std::string path = (rig_->tmp.path() / folders.first().toStdString()).string();
    if (folders.size() != 1 ||
        !QRegularExpression("^zandrop-[A-Za-z0-9]{6}$").match(folders.first()).hasMatch() ||
        ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        (info.st_mode & 07777) != 0700)
      folderProblems << folders.join(" ") +
                            QStringLiteral(" mode %1").arg(info.st_mode & 07777, 0, 8);
  });

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QCOMPARE(describe(playedSinceStart()), QString("1000 x 5000, -2000 x 2400, 3000 x 1600"));
  QCOMPARE(statuses, QStringList({"Playing file: 1", "Playing file: 3", "Playing file: 4"}));
  QCOMPARE(rig_->driver.text("statusLabel"), QString("Done..."));
  // The run gave the device back: an open one would go on writing silence.
  const std::uintmax_t written = disk_.size();
  QTest::qWait(300);
  QCOMPARE(disk_.size(), written);
  QVERIFY(ticksWithFolder > 0);
  QVERIFY2(folderProblems.isEmpty(), qPrintable(folderProblems.join("; ")));
  QCOMPARE(rig_->tmp.folders(), QStringList());
}

void PlayTest::stopCurrentEndsOnlyTheCurrentSound() {
  rig_->open("SOUNDS.VOX",
             ArchiveBuilder()
                 .entry(asStored(tone(1000, 8000)))
                 .entry(asStored(tone(-2000, 2400)))
                 .entry(asStored(tone(3000, 1600)))
                 .stop()
                 .build(),
             {0, 1, 2});

  const QString dialogs =
      rig_->play(clickWhenPlaying(rig_->driver.control<QPushButton>("stopCurrentButton"), 1000));

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join("; ")));
  const std::vector<Played> played = playedSinceStart();
  QVERIFY2(played.size() == 3 && played[0].value == 1000 && played[0].count < 8000,
           qPrintable("played " + describe(played)));
  QCOMPARE(describe({played[1], played[2]}), QString("-2000 x 2400, 3000 x 1600"));
  QCOMPARE(rig_->driver.text("statusLabel"), QString("Done..."));
}

void PlayTest::stopAllEndsTheRun() {
  rig_->open("SOUNDS.VOX",
             ArchiveBuilder()
                 .entry(asStored(tone(1000, 2000)))
                 .entry(asStored(tone(-2000, 8000)))
                 .entry(asStored(tone(3000, 1600)))
                 .stop()
                 .build(),
             {0, 1, 2});

  const QString dialogs =
      rig_->play(clickWhenPlaying(rig_->driver.control<QPushButton>("stopAllButton"), -2000));

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join("; ")));
  const std::vector<Played> played = playedSinceStart();
  QVERIFY2(played.size() == 2 && played[1].value == -2000 && played[1].count < 8000,
           qPrintable("played " + describe(played)));
  QCOMPARE(describe({played[0]}), QString("1000 x 2000"));
  QCOMPARE(rig_->driver.text("statusLabel"), QString("Done..."));
  QCOMPARE(rig_->tmp.folders(), QStringList());

  // The next run starts afresh, on a device opened again.
  rig_->driver.selectRows({2});
  QVERIFY(rig_->play().isEmpty());
  QCOMPARE(describe(playedSinceStart()), QString("3000 x 1600"));
}

void PlayTest::closingEndsTheRun() {
  rig_->open("SOUNDS.VOX",
             ArchiveBuilder()
                 .entry(asStored(tone(1000, 8000)))
                 .entry(asStored(tone(-2000, 2400)))
                 .stop()
                 .build(),
             {0, 1});

  QVERIFY(rig_->play(whenPlaying(1000, [this] { rig_->driver.window().close(); })).isEmpty());

  // The sound stopped at once and the next one never started.
  QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join("; ")));
  const std::vector<Played> played = playedSinceStart();
  QVERIFY2(played.size() == 1 && played[0].value == 1000 && played[0].count < 8000,
           qPrintable("played " + describe(played)));
  QCOMPARE(rig_->tmp.folders(), QStringList());
  QTRY_VERIFY(!rig_->driver.window().isVisible());
}

void PlayTest::unplayableRowGetsABox_data() {
  QTest::addColumn<bool>("ripperMode");
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<int>("claimedSize");  // the header's stored size; -1: the bytes' size
  QTest::addColumn<QString>("box");      // how the box starts

  const QByteArray noWav = QByteArray::fromStdString(pattern(3000));
  const QString noSound = "ID 1 is not a sound file: it was not played.";
  QTest::newRow("ripper mode, no WAV") << true << noWav << -1 << noSound;
  QTest::newRow("voice mode, no WAV") << false << noWav << -1 << noSound;
  QTest::newRow("voice mode, empty entry")
      << false << QByteArray() << -1 << "ID 1 cannot be played: The entry is empty";
  QTest::newRow("stored size past the end")
      << false << QByteArray::fromStdString(asStored(tone(1000, 800))) << 0x7FFF0000
      << "ID 1 cannot be played: Stream read error";
}

void PlayTest::unplayableRowGetsABox() {
  QFETCH(bool, ripperMode);
  QFETCH(QByteArray, stored);
  QFETCH(int, claimedSize);
  QFETCH(QString, box);

  // The next row plays; in ripper mode its stored bytes are a whole WAV.
  ArchiveBuilder archive;
  if (claimedSize < 0)
    archive.entry(stored.toStdString());
  else
    archive.entryWithStoredSize(stored.toStdString(), claimedSize);
  const std::string next = tone(3000, 1600);
  archive.entry(ripperMode ? next : asStored(next)).stop();
  rig_->open(ripperMode ? "SOUNDS.HQR" : "SOUNDS.VOX", archive.build(), {0, 1});
  rig_->driver.setRipperMode(ripperMode);

  // One box names the row, and the run goes on with the next.
  QString boxText;
  DialogScript script;
  script.expect("ErrorBox", [&](QWidget* dialog) {
    auto* messageBox = qobject_cast<QMessageBox*>(dialog);
    boxText = messageBox->text();
    messageBox->button(QMessageBox::Ok)->click();
  });
  const QString dialogs = rig_->play({}, &script);

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(boxText.startsWith(box), qPrintable(boxText));
  QCOMPARE(describe(playedSinceStart()), QString("3000 x 1600"));
  QCOMPARE(rig_->driver.text("statusLabel"), QString("Done..."));
  QCOMPARE(rig_->tmp.folders(), QStringList());
}

void PlayTest::controlsWhilePlaying() {
  rig_->open("SOUNDS.VOX", ArchiveBuilder().entry(asStored(tone(1000, 1600))).stop().build(), {0});
  const QStringList controls = {"selectFileButton",      "extractAllButton", "outputFolderButton",
                                "extractSelectedButton", "playButton",       "stopCurrentButton",
                                "stopAllButton",         "runFileButton",    "ripperModeBox",
                                "extensionEdit",         "entryView"};
  const auto states = [&] {
    QStringList list;
    for (const QString& name : controls)
      list << name + (rig_->driver.enabled(name) ? " on" : " off");
    return list;
  };

  QStringList during;
  QVERIFY(rig_->play([&] {
                if (during.isEmpty()) during = states();
              })
              .isEmpty());

  // Only the stop buttons and the list stay usable.
  QCOMPARE(during,
           QStringList({"selectFileButton off", "extractAllButton off", "outputFolderButton off",
                        "extractSelectedButton off", "playButton off", "stopCurrentButton on",
                        "stopAllButton on", "runFileButton off", "ripperModeBox off",
                        "extensionEdit off", "entryView on"}));
  QCOMPARE(states(),
           QStringList({"selectFileButton on", "extractAllButton on", "outputFolderButton on",
                        "extractSelectedButton on", "playButton on", "stopCurrentButton on",
                        "stopAllButton on", "runFileButton on", "ripperModeBox on",
                        "extensionEdit on", "entryView on"}));
}

void PlayTest::emptyArchivePathDoesNothing() {
  // A window that has listed no archive: its path is empty.
  rig_->driver.reopen();
  rig_->driver.control<QLabel>("statusLabel")->setText("before");

  int ticks = 0;
  QVERIFY(rig_->play([&] { ++ticks; }).isEmpty());

  QCOMPARE(ticks, 0);  // the command never waited
  QCOMPARE(rig_->driver.text("statusLabel"), QString("before"));
  QTest::qWait(600);  // more than one buffer of the device
  QCOMPARE(describe(playedSinceStart()), QString());
}

void PlayTest::archiveGoneShowsErrorBox() {
  rig_->open("SOUNDS.VOX", ArchiveBuilder().entry(asStored(tone(1000, 1600))).stop().build(), {0});
  fs::remove(rig_->archivePath);

  QString text;
  DialogScript script;
  script.expect("ErrorBox", [&](QWidget* box) {
    text = qobject_cast<QMessageBox*>(box)->text();
    qobject_cast<QDialog*>(box)->accept();
  });
  const QString dialogs = rig_->play({}, &script);

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QCOMPARE(text, QString::fromStdString("Cannot open file " + rig_->archivePath +
                                        " (No such file or directory)."));
  QCOMPARE(rig_->tmp.folders(), QStringList());
  QVERIFY(rig_->driver.control<QPushButton>("playButton")->isEnabled());
  QCOMPARE(describe(playedSinceStart()), QString());
}

// Return on a row of a voice archive plays it, as Play selected does.
void PlayTest::enterOnRowPlaysIt() {
  rig_->open("SOUNDS.VOX",
             ArchiveBuilder()
                 .entry(asStored(tone(1000, 1600)))
                 .entry(asStored(tone(-2000, 800)))
                 .stop()
                 .build(),
             {});
  QTreeView* view = rig_->driver.entryView();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(1, 0));
  QCOMPARE(rig_->driver.selectedRowCount(), 1);

  DialogScript noDialogs;
  QTest::keyClick(view, Qt::Key_Return);
  noDialogs.stop();

  QVERIFY2(noDialogs.problems().isEmpty(), qPrintable(noDialogs.problems()));
  QCOMPARE(describe(playedSinceStart()), QString("-2000 x 800"));
  QCOMPARE(rig_->driver.text("statusLabel"), QString("Done..."));
}

// The sound library finds no audio device it can use.
class NoAudioDeviceTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsEndAtOnce();
};

void NoAudioDeviceTest::rowsEndAtOnce() {
  PlayFixture rig;
  rig.open("SOUNDS.VOX",
           ArchiveBuilder()
               .entry(asStored(tone(1000, 8000)))
               .entry(asStored(tone(-2000, 8000)))
               .entry(asStored(tone(3000, 8000)))
               .stop()
               .build(),
           {0, 1, 2});

  QString text;
  DialogScript script;
  script.expect("ErrorBox", [&](QWidget* box) {
    text = qobject_cast<QMessageBox*>(box)->text();
    qobject_cast<QDialog*>(box)->accept();
  });
  QElapsedTimer clock;
  clock.start();
  const QString dialogs = rig.play({}, &script);
  const qint64 elapsed = clock.elapsed();

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  // One box says why, and none of the three one-second sounds is waited for.
  QCOMPARE(text, QString("No sound device: nothing can be played."));
  QVERIFY2(elapsed < 500, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
  QCOMPARE(rig.driver.text("statusLabel"), QString("Done..."));
  QCOMPARE(rig.tmp.folders(), QStringList());
}

}  // namespace zandrop::test

int main(int argc, char** argv) {
  // The sound library reads its settings when the first sound starts.
  const bool withoutDevice = argc > 1 && std::strcmp(argv[1], "--without-audio-device") == 0;
  if (withoutDevice) {  // the option is the program's, not the test library's
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir audioFolder;
  const std::string diskFile = audioFolder.filePath("played.raw").toStdString();
  setenv("SDL_AUDIODRIVER", withoutDevice ? "nosuchdriver" : "disk", 1);
  setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);

  QApplication application(argc, argv);
  if (withoutDevice) {
    zandrop::test::NoAudioDeviceTest test;
    return QTest::qExec(&test, argc, argv);
  }
  zandrop::test::PlayTest test(diskFile);
  return QTest::qExec(&test, argc, argv);
}

#include "play_test.moc"
