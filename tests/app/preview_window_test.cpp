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
#include "app/main_form.h"
#include "app/modal_script.h"
#include "preview/sound_player.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRate = 8000;  // one format for every sound, see above

// A WAV of count samples, all of value.
std::string Tone(std::int16_t value, int count) {
  return MakeWav(std::vector<std::int16_t>(static_cast<std::size_t>(count), value), kRate);
}

// A WAV as a voice archive stores it: its first byte replaced.
std::string Stored(std::string wav) {
  wav[0] = 'X';
  return wav;
}

// One sound as the disk file shows it: count samples of one value.
struct Played {
  std::int16_t value = 0;
  int count = 0;
};

// The non-zero samples of raw 16-bit little-endian mono audio, grouped into
// runs of one value: the silence between sounds drops out.
std::vector<Played> PlayedRuns(const std::string& raw) {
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
QString Describe(const std::vector<Played>& runs) {
  QStringList parts;
  for (const Played& run : runs) parts << QStringLiteral("%1 x %2").arg(run.value).arg(run.count);
  return parts.join(", ");
}

// The file the disk audio driver writes.
class DiskAudio {
 public:
  explicit DiskAudio(fs::path path) : path_(std::move(path)) {}

  // 0 until the device first opens.
  std::uintmax_t Size() const {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(path_, missing);
    return missing ? 0 : size;
  }

  std::string Since(std::uintmax_t offset) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(offset));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path path_;
};

// A window on an archive of the test's own, with the system's temporary
// folder pointed at an empty folder of the test, so the folders the window
// makes there can be watched.
class WindowRig {
 public:
  WindowRig() {
    if (originalTmp_.isNull()) originalTmp_ = qgetenv("TMPDIR");
    fs::create_directory(Tmp());
    qputenv("TMPDIR", QFile::encodeName(QString::fromStdString(Tmp().string())));
    form.show();
  }

  ~WindowRig() {
    if (originalTmp_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", originalTmp_);
  }

  // Writes the archive, lists it and selects rows, in the order given.
  void Open(const std::string& name, const std::string& bytes, const std::vector<int>& rows) {
    archivePath = work.Write(name, bytes);
    form.VoxFile->setText(QString::fromStdString(archivePath));
    form.LoadEntryList();
    for (int row : rows)
      form.ResList->selectionModel()->select(form.Entries->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // Presses Play selected and returns once its run has ended. tick is called
  // every 10 ms meanwhile: the run's waits handle events. Returns what went
  // wrong with dialogs; script says which ones are expected (none by default).
  QString Play(const std::function<void()>& tick = {}, ModalScript* script = nullptr) {
    std::optional<ModalScript> noDialogs;
    if (script == nullptr) script = &noDialogs.emplace();
    QTimer ticker;
    if (tick) QObject::connect(&ticker, &QTimer::timeout, tick);
    ticker.start(10);
    form.Button5->click();
    ticker.stop();
    script->Stop();
    return script->Problems();
  }

  fs::path Tmp() const { return work.Path() / "tmp"; }
  QStringList TempFolders() const {
    QStringList names;
    for (const std::string& name : ListFolder(Tmp())) names << QString::fromStdString(name);
    return names;
  }

  TempDir work;
  TForm1 form;
  std::string archivePath;

 private:
  static inline QByteArray originalTmp_;
};

}  // namespace

// The sounds reach the disk file as they play.
class PreviewWindowTest : public QObject {
  Q_OBJECT

 public:
  explicit PreviewWindowTest(fs::path diskFile) : disk_(std::move(diskFile)) {}

 private slots:
  void init();
  void cleanup();
  void cleanupTestCase();

  void playsSelectedRowsInRowOrder();
  void stopCurrentEndsOnlyTheCurrentSound();
  void stopAllEndsTheRun();
  void unplayableRowIsSkipped_data();
  void unplayableRowIsSkipped();
  void controlsWhilePlaying();
  void emptyArchivePathDoesNothing();
  void archiveGoneShowsErrorBox();

 private:
  // What played since the test began. The driver writes a buffer as it takes
  // it from the queue; the short wait lets the last write land.
  std::vector<Played> PlayedSinceStart() const {
    QTest::qWait(100);
    return PlayedRuns(disk_.Since(start_));
  }

  // A tick that clicks button once the disk file holds a sample of value,
  // that is once the sound of that value is being played. When none comes
  // within the limit it notes so and stops the run.
  std::function<void()> ClickWhenPlaying(QPushButton* button, std::int16_t value) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [this, button, value, clock, done = false]() mutable {
      if (done) return;
      for (const Played& run : PlayedRuns(disk_.Since(start_))) {
        if (run.value != value) continue;
        done = true;
        button->click();
        return;
      }
      if (clock->elapsed() > 5000) {
        done = true;
        problems_ << QStringLiteral("no sample %1 within 5 s").arg(value);
        rig_->form.Button7->click();
      }
    };
  }

  DiskAudio disk_;
  std::uintmax_t start_ = 0;
  std::unique_ptr<WindowRig> rig_;
  QStringList problems_;
};

void PreviewWindowTest::init() {
  rig_ = std::make_unique<WindowRig>();
  QVERIFY(QTest::qWaitForWindowExposed(&rig_->form));
  start_ = disk_.Size();
  problems_.clear();
}

void PreviewWindowTest::cleanup() { rig_.reset(); }

void PreviewWindowTest::cleanupTestCase() { CloseSoundDevice(); }

void PreviewWindowTest::playsSelectedRowsInRowOrder() {
  // Row 1 is not selected; the others are selected last to first. Row 0 is
  // longer than the device's buffer, so it reaches the device in two parts.
  rig_->Open("SOUNDS.VOX",
             ArchiveBuilder()
                 .Entry(Stored(Tone(1000, 5000)))
                 .Entry(Stored(Tone(500, 2000)))
                 .Entry(Stored(Tone(-2000, 2400)))
                 .Entry(Stored(Tone(3000, 1600)))
                 .Stop()
                 .Build(),
             {3, 2, 0});

  QStringList statuses;
  QStringList folderProblems;
  int ticksWithFolder = 0;
  const QString dialogs = rig_->Play([&] {
    const QString status = rig_->form.Label1->text();
    if (statuses.isEmpty() || statuses.back() != status) statuses << status;
    // The sound being played lies in a folder of the run's own, which only
    // the user can enter.
    const QStringList folders = rig_->TempFolders();
    if (folders.isEmpty()) return;
    ++ticksWithFolder;
    struct stat info {};
    const std::string path = (rig_->Tmp() / folders.first().toStdString()).string();
    if (folders.size() != 1 ||
        !QRegularExpression("^zandrop-[A-Za-z0-9]{6}$").match(folders.first()).hasMatch() ||
        ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & 07777) != 0700)
      folderProblems << folders.join(" ") + QStringLiteral(" mode %1").arg(info.st_mode & 07777, 0, 8);
  });

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QCOMPARE(Describe(PlayedSinceStart()), QString("1000 x 5000, -2000 x 2400, 3000 x 1600"));
  QCOMPARE(statuses, QStringList({"Playing file: 1", "Playing file: 3", "Playing file: 4"}));
  QCOMPARE(rig_->form.Label1->text(), QString("Done..."));
  QVERIFY(ticksWithFolder > 0);
  QVERIFY2(folderProblems.isEmpty(), qPrintable(folderProblems.join("; ")));
  QCOMPARE(rig_->TempFolders(), QStringList());
}

void PreviewWindowTest::stopCurrentEndsOnlyTheCurrentSound() {
  rig_->Open("SOUNDS.VOX",
             ArchiveBuilder()
                 .Entry(Stored(Tone(1000, 8000)))
                 .Entry(Stored(Tone(-2000, 2400)))
                 .Entry(Stored(Tone(3000, 1600)))
                 .Stop()
                 .Build(),
             {0, 1, 2});

  const QString dialogs = rig_->Play(ClickWhenPlaying(rig_->form.Button6, 1000));

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join("; ")));
  const std::vector<Played> played = PlayedSinceStart();
  QVERIFY2(played.size() == 3 && played[0].value == 1000 && played[0].count < 8000,
           qPrintable("played " + Describe(played)));
  QCOMPARE(Describe({played[1], played[2]}), QString("-2000 x 2400, 3000 x 1600"));
  QCOMPARE(rig_->form.Label1->text(), QString("Done..."));
}

void PreviewWindowTest::stopAllEndsTheRun() {
  rig_->Open("SOUNDS.VOX",
             ArchiveBuilder()
                 .Entry(Stored(Tone(1000, 2000)))
                 .Entry(Stored(Tone(-2000, 8000)))
                 .Entry(Stored(Tone(3000, 1600)))
                 .Stop()
                 .Build(),
             {0, 1, 2});

  const QString dialogs = rig_->Play(ClickWhenPlaying(rig_->form.Button7, -2000));

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join("; ")));
  const std::vector<Played> played = PlayedSinceStart();
  QVERIFY2(played.size() == 2 && played[1].value == -2000 && played[1].count < 8000,
           qPrintable("played " + Describe(played)));
  QCOMPARE(Describe({played[0]}), QString("1000 x 2000"));
  QCOMPARE(rig_->form.Label1->text(), QString("Done..."));
  QCOMPARE(rig_->TempFolders(), QStringList());

  // The next run starts afresh.
  rig_->form.ResList->selectionModel()->select(rig_->form.Entries->index(2, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
  start_ = disk_.Size();
  QVERIFY(rig_->Play().isEmpty());
  QCOMPARE(Describe(PlayedSinceStart()), QString("3000 x 1600"));
}

void PreviewWindowTest::unplayableRowIsSkipped_data() {
  QTest::addColumn<bool>("ripperMode");
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<int>("claimedSize");  // the header's stored size; -1: the bytes' size

  const QByteArray noWav = QByteArray::fromStdString(Pattern(3000));
  QTest::newRow("ripper mode, no WAV") << true << noWav << -1;
  QTest::newRow("voice mode, no WAV") << false << noWav << -1;
  QTest::newRow("voice mode, empty entry") << false << QByteArray() << -1;
  QTest::newRow("stored size past the end")
      << false << QByteArray::fromStdString(Stored(Tone(1000, 800))) << 0x7FFF0000;
}

void PreviewWindowTest::unplayableRowIsSkipped() {
  QFETCH(bool, ripperMode);
  QFETCH(QByteArray, stored);
  QFETCH(int, claimedSize);

  // The next row plays; in ripper mode its stored bytes are a whole WAV.
  ArchiveBuilder archive;
  if (claimedSize < 0)
    archive.Entry(stored.toStdString());
  else
    archive.EntryWithStoredSize(stored.toStdString(), claimedSize);
  const std::string next = Tone(3000, 1600);
  archive.Entry(ripperMode ? next : Stored(next)).Stop();
  rig_->Open(ripperMode ? "SOUNDS.HQR" : "SOUNDS.VOX", archive.Build(), {0, 1});
  rig_->form.def->setChecked(ripperMode);

  const QString dialogs = rig_->Play();

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QCOMPARE(Describe(PlayedSinceStart()), QString("3000 x 1600"));
  QCOMPARE(rig_->form.Label1->text(), QString("Done..."));
  QCOMPARE(rig_->TempFolders(), QStringList());
}

void PreviewWindowTest::controlsWhilePlaying() {
  rig_->Open("SOUNDS.VOX", ArchiveBuilder().Entry(Stored(Tone(1000, 1600))).Stop().Build(), {0});
  TForm1& form = rig_->form;
  const std::vector<QWidget*> controls = {form.Button1, form.Button2, form.Button3, form.Button4,
                                          form.Button5, form.Button6, form.Button7, form.Button8,
                                          form.def,     form.Extent,  form.ResList};
  const auto states = [&] {
    QStringList list;
    for (QWidget* control : controls)
      list << control->objectName() + (control->isEnabled() ? " on" : " off");
    return list;
  };

  QStringList during;
  QVERIFY(rig_->Play([&] {
                if (during.isEmpty()) during = states();
              }).isEmpty());

  // Only the stop buttons and what the run reads as it goes stay usable.
  QCOMPARE(during, QStringList({"Button1 off", "Button2 off", "Button3 off", "Button4 off",
                                "Button5 off", "Button6 on", "Button7 on", "Button8 off", "def on",
                                "Extent on", "ResList on"}));
  QCOMPARE(states(), QStringList({"Button1 on", "Button2 on", "Button3 on", "Button4 on",
                                  "Button5 on", "Button6 on", "Button7 on", "Button8 on", "def on",
                                  "Extent on", "ResList on"}));
}

void PreviewWindowTest::emptyArchivePathDoesNothing() {
  rig_->Open("SOUNDS.VOX", ArchiveBuilder().Entry(Stored(Tone(1000, 1600))).Stop().Build(), {0});
  rig_->form.VoxFile->setText(QString());
  rig_->form.Label1->setText("before");

  int ticks = 0;
  QVERIFY(rig_->Play([&] { ++ticks; }).isEmpty());

  QCOMPARE(ticks, 0);  // the command never waited
  QCOMPARE(rig_->form.Label1->text(), QString("before"));
  QTest::qWait(600);  // more than one buffer of the device
  QCOMPARE(Describe(PlayedSinceStart()), QString());
}

void PreviewWindowTest::archiveGoneShowsErrorBox() {
  rig_->Open("SOUNDS.VOX", ArchiveBuilder().Entry(Stored(Tone(1000, 1600))).Stop().Build(), {0});
  fs::remove(rig_->archivePath);

  QString text;
  ModalScript script;
  script.Expect("ErrorBox", [&](QWidget* box) {
    text = qobject_cast<QMessageBox*>(box)->text();
    qobject_cast<QDialog*>(box)->accept();
  });
  const QString dialogs = rig_->Play({}, &script);

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  QCOMPARE(text, QString::fromStdString("Cannot open file " + rig_->archivePath + "."));
  QCOMPARE(rig_->TempFolders(), QStringList());
  QVERIFY(rig_->form.Button5->isEnabled());
  QCOMPARE(Describe(PlayedSinceStart()), QString());
}

// The sound library starts, but finds no audio device it can use.
class NoAudioDeviceTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsEndAtOnce();
};

void NoAudioDeviceTest::rowsEndAtOnce() {
  WindowRig rig;
  QVERIFY(QTest::qWaitForWindowExposed(&rig.form));
  rig.Open("SOUNDS.VOX",
           ArchiveBuilder()
               .Entry(Stored(Tone(1000, 8000)))
               .Entry(Stored(Tone(-2000, 8000)))
               .Entry(Stored(Tone(3000, 8000)))
               .Stop()
               .Build(),
           {0, 1, 2});

  QElapsedTimer clock;
  clock.start();
  const QString dialogs = rig.Play();
  const qint64 elapsed = clock.elapsed();

  QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs));
  // Three one-second sounds, none of them waited for.
  QVERIFY2(elapsed < 500, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
  QCOMPARE(rig.form.Label1->text(), QString("Done..."));
  QCOMPARE(rig.TempFolders(), QStringList());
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
  zandrop::test::PreviewWindowTest test(diskFile);
  return QTest::qExec(&test, argc, argv);
}

#include "preview_window_test.moc"
