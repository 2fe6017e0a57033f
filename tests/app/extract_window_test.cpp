// The window's "Extract all" and "Extract selected", driven through its
// buttons against archives built for each case. What the window writes is
// checked byte for byte, and compared with what zandrop-cli writes for the
// same archive, mode, extension and rows.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/entry_list_model.h"
#include "app/main_window.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

// File name -> bytes, for a whole folder.
using FileMap = std::map<std::string, std::string>;

const std::string kArchiveName = "VOICE.VOX";

// The caption of the error box: the program's file name up to its first ".",
// first letter as it is, the rest in lower case.
const QString kTitle = QStringLiteral("extract_window_tests");

FileMap readFolder(const fs::path& folder) {
  FileMap files;
  for (const std::string& name : listFolder(folder)) files[name] = readFile(folder / name);
  return files;
}

QStringList names(const fs::path& folder) {
  QStringList names;
  for (const std::string& name : listFolder(folder)) names << QString::fromStdString(name);
  return names;
}

// Empty when the two are the same; otherwise says which names differ and how.
QString difference(const FileMap& actual, const FileMap& expected) {
  QStringList problems;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end())
      problems << QString::fromStdString("missing " + name);
    else if (found->second != bytes)
      problems << QString::fromStdString("wrong bytes in " + name + " (" +
                                         std::to_string(found->second.size()) +
                                         " bytes, expected " + std::to_string(bytes.size()) + ")");
  }
  for (const auto& [name, bytes] : actual)
    if (!expected.contains(name)) problems << QString::fromStdString("unexpected " + name);
  return problems.join("; ");
}

#define COMPARE_FILES(actual, expected)                      \
  do {                                                       \
    const QString difference = difference(actual, expected); \
    QVERIFY2(difference.isEmpty(), qPrintable(difference));  \
  } while (false)

// The output of a voice entry: "R" in place of the first stored byte.
std::string voice(const std::string& stored) { return "R" + stored.substr(1); }

std::string entryFile(int number, const std::string& suffix) {
  return kArchiveName + "_" + std::to_string(number) + suffix;
}

// Small payloads that differ from one another and never start with "R", so
// both a swapped entry and a missing voice lead show.
std::string smallPayload(int index) { return "x" + std::to_string(index) + "-payload"; }

std::vector<std::string> smallPayloads(int count) {
  std::vector<std::string> payloads;
  for (int i = 0; i < count; ++i) payloads.push_back(smallPayload(i));
  return payloads;
}

// An archive of the given entries in slots 0, 1, 2, ... with no empty slot.
std::string archiveOf(const std::vector<std::string>& payloads) {
  ArchiveBuilder builder;
  for (const std::string& payload : payloads) builder.entry(payload);
  return builder.stop().build();
}

// Every modal box that opens while this lives is noted and answered with OK a
// few milliseconds later, so a command waiting on a box never hangs and a box
// that should not have come still shows in the notes.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
    timer_.start(5);
  }

  // One line per box seen: object name, caption and text.
  const QStringList& seen() const { return seen_; }

  static QString line(const QString& text) { return "ErrorBox \"" + kTitle + "\": " + text; }

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == answered_) return;
    answered_ = modal;
    auto* box = qobject_cast<QMessageBox*>(modal);
    seen_ << modal->objectName() + " \"" + modal->windowTitle() +
                 "\": " + (box ? box->text() : QString());
    if (box != nullptr && box->button(QMessageBox::Ok) != nullptr)
      box->button(QMessageBox::Ok)->click();
    else
      modal->close();
  }

  QTimer timer_;
  QPointer<QWidget> answered_;
  QStringList seen_;
};

// Runs action once, from the window's own input handling during a command,
// as soon as ready() holds. Done() tells afterwards whether it ran: a command
// that ended first leaves it false, and the test fails instead of waiting.
class DuringCommand {
 public:
  DuringCommand(const MainWindow& form, std::function<bool()> ready, std::function<void()> action)
      : form_(form), ready_(std::move(ready)), action_(std::move(action)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
    timer_.start(1);
  }

  bool done() const { return done_; }

 private:
  void poll() {
    if (done_ || !form_.commandRunning() || !ready_()) return;
    done_ = true;
    timer_.stop();
    action_();
  }

  const MainWindow& form_;
  std::function<bool()> ready_;
  std::function<void()> action_;
  QTimer timer_;
  bool done_ = false;
};

// Enabled state of every control a command may switch, plus whether Cancel is shown.
QStringList controlStates(const MainWindow& form) {
  QStringList states;
  for (QWidget* control : std::initializer_list<QWidget*>{
           form.selectFileButton, form.extractAllButton, form.outputFolderButton, form.extractSelectedButton, form.playButton, form.runFileButton,
           form.cancelButton, form.stopCurrentButton, form.stopAllButton, form.ripperModeBox, form.extensionEdit})
    states << control->objectName() + (control->isEnabled() ? " enabled" : " disabled");
  states << QString("cancelButton ") + (form.cancelButton->isVisible() ? "shown" : "hidden");
  return states;
}

const QStringList kStatesWhileRunning = {"selectFileButton disabled", "extractAllButton disabled", "outputFolderButton disabled",
                                         "extractSelectedButton disabled", "playButton disabled", "runFileButton disabled",
                                         "cancelButton enabled",  "stopCurrentButton enabled",  "stopAllButton enabled",
                                         "ripperModeBox enabled",      "extensionEdit enabled",   "cancelButton shown"};

const QStringList kStatesAtRest = {"selectFileButton enabled", "extractAllButton enabled", "outputFolderButton enabled",
                                   "extractSelectedButton enabled", "playButton enabled", "runFileButton enabled",
                                   "cancelButton enabled", "stopCurrentButton enabled", "stopAllButton enabled",
                                   "ripperModeBox enabled",     "extensionEdit enabled",  "cancelButton hidden"};

enum class Command { ExtractAll, ExtractSelected };

// One case of Extract selected (or Extract all) that ends without a message box.
struct QuietCase {
  Command runCommand = Command::ExtractSelected;
  std::string archive;  // empty: no archive is chosen at all
  QList<int> rows;      // rows to select
  FileMap before;       // files in the output folder before the command
  FileMap after;        // ... and after it
  QString status;       // the status line afterwards
};

}  // namespace
}  // namespace zandrop::test

Q_DECLARE_METATYPE(zandrop::test::QuietCase)
Q_DECLARE_METATYPE(zandrop::test::Command)

namespace zandrop::test {

class ExtractWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void extractAllNumbersBySlotAndSelectedByRow();
  void windowWritesWhatTheCliWrites_data();
  void windowWritesWhatTheCliWrites();
  void cancelStopsExtractAllAfterAContiguousRun();
  void failingEntryEndsExtractAllAndKeepsItsOldFile();
  void quietEndings_data();
  void quietEndings();
  void modeToggledDuringExtractAllSwitchesOnce();
  void lockedArchiveIsReported();
  void missingOutputFolderIsReported();
  void outputFolderRemovedDuringExtractAll();
  void archiveCutShortAfterListing();
  void archiveDeletedAfterListing();
  void extensionWithSlash_data();
  void extensionWithSlash();

 private:
  std::string writeArchive(const std::string& bytes) const {
    return archiveDir_->write(kArchiveName, bytes);
  }
  void load(const std::string& path);
  void selectRows(const QList<int>& rows);
  void click(Command command);
  fs::path out() const { return outDir_->path(); }

  std::unique_ptr<TempDir> archiveDir_;
  std::unique_ptr<TempDir> outDir_;
  std::unique_ptr<MainWindow> form_;
};

void ExtractWindowTest::init() {
  cancelRequested_ = false;
  archiveDir_ = std::make_unique<TempDir>();
  outDir_ = std::make_unique<TempDir>();
  form_ = std::make_unique<MainWindow>();
  form_->show();
  // Showing the window points the output at the program's folder.
  outputFolder_ = QString::fromStdString(outDir_->folder());
  form_->ripperModeBox->setChecked(false);
}

void ExtractWindowTest::cleanup() {
  form_.reset();
  outDir_.reset();
  archiveDir_.reset();
}

void ExtractWindowTest::load(const std::string& path) {
  form_->archivePathEdit->setText(QString::fromStdString(path));
  form_->loadEntryList();
}

void ExtractWindowTest::selectRows(const QList<int>& rows) {
  QItemSelectionModel* selection = form_->entryView->selectionModel();
  selection->clearSelection();
  for (int row : rows)
    selection->select(form_->entries->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ExtractWindowTest::click(Command command) {
  QTest::mouseClick(command == Command::ExtractAll ? form_->extractAllButton : form_->extractSelectedButton,
                    Qt::LeftButton);
}

// Extract all numbers files by slot + 1, so an empty slot leaves a gap;
// Extract selected numbers them by row index and replaces an earlier file of
// the same name that held another entry.
void ExtractWindowTest::extractAllNumbersBySlotAndSelectedByRow() {
  const std::string first = "first entry";
  const std::string second = "x" + pattern(300);
  load(writeArchive(ArchiveBuilder().entry(first).empty().entry(second).stop().build()));
  QCOMPARE(form_->entries->count(), 2);
  BoxAnswerer boxes;

  click(Command::ExtractAll);
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(1, ".wav"), voice(first)},
                                            {entryFile(3, ".wav"), voice(second)}}));
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
  QVERIFY(form_->cancelButton->isHidden());

  selectRows({0, 1});
  click(Command::ExtractSelected);
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(0, ".wav"), voice(first)},
                                            {entryFile(1, ".wav"), voice(second)},
                                            {entryFile(3, ".wav"), voice(second)}}));
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
  QCOMPARE(boxes.seen(), QStringList());
  QCOMPARE(controlStates(*form_), kStatesAtRest);
}

void ExtractWindowTest::windowWritesWhatTheCliWrites_data() {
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

// The same archive, mode, extension and rows give the same file names and
// bytes from the window as from zandrop-cli.
void ExtractWindowTest::windowWritesWhatTheCliWrites() {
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
  form_->ripperModeBox->setChecked(ripper);
  form_->extensionEdit->setText(extension);
  load(archive);
  BoxAnswerer boxes;
  selectRows(rows);
  click(rows.isEmpty() ? Command::ExtractAll : Command::ExtractSelected);
  QCOMPARE(boxes.seen(), QStringList());
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));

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
  }
  QProcess cli;
  cli.start(ZANDROP_CLI_PATH, args);
  QVERIFY2(cli.waitForFinished(60000), "zandrop-cli did not finish");
  QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
           cli.readAllStandardError().constData());
  COMPARE_FILES(window, readFolder(cliOut.path()));
}

// Cancel, pressed while Extract all runs, ends the run after a contiguous
// run of entries. While it runs, the buttons of the other commands are off
// and Cancel, the preview stops, the mode and the extension stay usable.
void ExtractWindowTest::cancelStopsExtractAllAfterAContiguousRun() {
  constexpr int kTotal = 20000;
  const std::vector<std::string> payloads = smallPayloads(kTotal);
  load(writeArchive(archiveOf(payloads)));
  QCOMPARE(form_->entries->count(), kTotal);
  BoxAnswerer boxes;

  QStringList statesWhileRunning;
  const fs::path firstFile = out() / entryFile(1, ".wav");
  DuringCommand cancel(
      *form_, [&] { return fs::exists(firstFile); },
      [&] {
        statesWhileRunning = controlStates(*form_);
        QTest::mouseClick(form_->cancelButton, Qt::LeftButton);
      });
  click(Command::ExtractAll);
  QVERIFY2(cancel.done(), "Extract all ended before Cancel could be pressed");
  QCOMPARE(statesWhileRunning, kStatesWhileRunning);

  const FileMap written = readFolder(out());
  const int count = static_cast<int>(written.size());
  QVERIFY2(count >= 1 && count < kTotal, qPrintable(QString("%1 files written").arg(count)));
  FileMap expected;
  for (int number = 1; number <= count; ++number)
    expected[entryFile(number, ".wav")] = voice(payloads[static_cast<std::size_t>(number - 1)]);
  COMPARE_FILES(written, expected);
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));
  QCOMPARE(controlStates(*form_), kStatesAtRest);
  QCOMPARE(boxes.seen(), QStringList());
}

// An entry whose bytes run past the end of the archive ends Extract all with
// the error box: the entries before it are written (an older, longer file of
// the same name replaced exactly), its own older file stays as it was, and
// nothing after it is written.
void ExtractWindowTest::failingEntryEndsExtractAllAndKeepsItsOldFile() {
  const std::vector<std::string> payloads = smallPayloads(5);
  load(writeArchive(ArchiveBuilder()
                        .entry(payloads[0])
                        .entry(payloads[1])
                        .entry(payloads[2])
                        .entryWithStoredSize(payloads[3], 1 << 20)
                        .entry(payloads[4])
                        .stop()
                        .build()));
  const std::string olderFirst(500, 'o');
  const std::string olderFourth = "the fourth entry as written before";
  outDir_->write(entryFile(1, ".wav"), olderFirst);
  outDir_->write(entryFile(4, ".wav"), olderFourth);
  BoxAnswerer boxes;

  click(Command::ExtractAll);
  QCOMPARE(boxes.seen(), QStringList{BoxAnswerer::line("Stream read error.")});
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(1, ".wav"), voice(payloads[0])},
                                            {entryFile(2, ".wav"), voice(payloads[1])},
                                            {entryFile(3, ".wav"), voice(payloads[2])},
                                            {entryFile(4, ".wav"), olderFourth}}));
  QCOMPARE(form_->statusLabel->text(), QString("Extracting file: 4"));
  QCOMPARE(controlStates(*form_), kStatesAtRest);
}

void ExtractWindowTest::quietEndings_data() {
  QTest::addColumn<QuietCase>("testCase");
  const std::vector<std::string> payloads = smallPayloads(3);
  const std::string threeWithBadMiddle = ArchiveBuilder()
                                             .entry(payloads[0])
                                             .entryWithStoredSize(payloads[1], 1 << 20)
                                             .entry(payloads[2])
                                             .stop()
                                             .build();
  const std::string noEntries = ArchiveBuilder().empty().stop().build();
  const FileMap olderSecond = {{entryFile(1, ".wav"), "row 1 as written before"}};

  QTest::newRow("selected: the middle of three rows fails")
      << QuietCase{Command::ExtractSelected,
                   threeWithBadMiddle,
                   {0, 1, 2},
                   olderSecond,
                   {{entryFile(0, ".wav"), voice(payloads[0])},
                    {entryFile(1, ".wav"), "row 1 as written before"},
                    {entryFile(2, ".wav"), voice(payloads[2])}},
                   "Done..."};
  QTest::newRow("selected: no row selected")
      << QuietCase{Command::ExtractSelected, archiveOf(payloads), {}, {}, {}, "Done..."};
  QTest::newRow("selected: empty list")
      << QuietCase{Command::ExtractSelected, noEntries, {}, {}, {}, "Done..."};
  QTest::newRow("all: empty list")
      << QuietCase{Command::ExtractAll, noEntries, {}, {}, {}, "Done..."};
  QTest::newRow("selected: no archive chosen")
      << QuietCase{Command::ExtractSelected, {}, {}, {}, {}, "untouched"};
  QTest::newRow("all: no archive chosen")
      << QuietCase{Command::ExtractAll, {}, {}, {}, {}, "untouched"};
}

// Endings without a message box: Extract selected skips a failing row and
// writes the others; nothing to extract ends with "Done..."; without an
// archive path neither command does anything at all.
void ExtractWindowTest::quietEndings() {
  QFETCH(QuietCase, testCase);
  if (!testCase.archive.empty()) load(writeArchive(testCase.archive));
  selectRows(testCase.rows);
  for (const auto& [name, bytes] : testCase.before) outDir_->write(name, bytes);
  form_->statusLabel->setText("untouched");
  BoxAnswerer boxes;

  click(testCase.runCommand);
  QCOMPARE(boxes.seen(), QStringList());
  COMPARE_FILES(readFolder(out()), testCase.after);
  QCOMPARE(form_->statusLabel->text(), testCase.status);
  QCOMPARE(controlStates(*form_), kStatesAtRest);
}

// Checking "as file ripper" during Extract all switches the mode once, from
// the next entry on: every entry is written exactly once, voice files first,
// then files with the user's extension and the stored bytes unchanged.
void ExtractWindowTest::modeToggledDuringExtractAllSwitchesOnce() {
  constexpr int kTotal = 20000;
  const std::vector<std::string> payloads = smallPayloads(kTotal);
  load(writeArchive(archiveOf(payloads)));
  form_->extensionEdit->setText(".bin");
  BoxAnswerer boxes;

  const fs::path firstFile = out() / entryFile(1, ".wav");
  DuringCommand toggle(
      *form_, [&] { return fs::exists(firstFile); },
      [&] { QTest::mouseClick(form_->ripperModeBox, Qt::LeftButton); });
  click(Command::ExtractAll);
  QVERIFY2(toggle.done(), "Extract all ended before the mode could be changed");
  QVERIFY(form_->ripperModeBox->isChecked());
  QCOMPARE(boxes.seen(), QStringList());
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));

  const FileMap written = readFolder(out());
  // The voice files are 1..k, the ripper files k+1..kTotal.
  int voiceCount = 0;
  while (written.contains(entryFile(voiceCount + 1, ".wav"))) ++voiceCount;
  QVERIFY2(voiceCount >= 1 && voiceCount < kTotal,
           qPrintable(QString("%1 voice files before the switch").arg(voiceCount)));
  FileMap expected;
  for (int number = 1; number <= kTotal; ++number) {
    const std::string& stored = payloads[static_cast<std::size_t>(number - 1)];
    if (number <= voiceCount)
      expected[entryFile(number, ".wav")] = voice(stored);
    else
      expected[entryFile(number, ".bin")] = stored;
  }
  COMPARE_FILES(written, expected);
}

// An archive locked by another process cannot be opened: both commands say
// so in the error box and write nothing.
void ExtractWindowTest::lockedArchiveIsReported() {
  const std::string path = writeArchive(archiveOf(smallPayloads(2)));
  load(path);
  selectRows({0, 1});
  // flock(1) takes the exclusive lock, says so, and holds it until its
  // standard input closes.
  QProcess holder;
  holder.start("flock", {"--exclusive", "--nonblock", QString::fromStdString(path), "sh", "-c",
                         "echo locked; exec cat"});
  QVERIFY2(holder.waitForReadyRead(5000), "flock(1) did not take the lock");
  QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
  const QString expected =
      BoxAnswerer::line(QString::fromStdString("Cannot open file " + path + "."));

  for (Command command : {Command::ExtractAll, Command::ExtractSelected}) {
    BoxAnswerer boxes;
    click(command);
    QCOMPARE(boxes.seen(), QStringList{expected});
    COMPARE_FILES(readFolder(out()), FileMap());
    QCOMPARE(controlStates(*form_), kStatesAtRest);
  }
  holder.closeWriteChannel();
  QVERIFY(holder.waitForFinished(5000));
}

// An output folder that does not exist fails the first file of Extract all,
// and the folder is not made.
void ExtractWindowTest::missingOutputFolderIsReported() {
  load(writeArchive(archiveOf(smallPayloads(2))));
  const std::string missing = outDir_->folder() + "missing/";
  outputFolder_ = QString::fromStdString(missing);
  BoxAnswerer boxes;

  click(Command::ExtractAll);
  QCOMPARE(boxes.seen(), QStringList{BoxAnswerer::line(QString::fromStdString(
                             "Cannot create file " + missing + entryFile(1, ".wav") + "."))});
  COMPARE_FILES(readFolder(out()), FileMap());
  QCOMPARE(form_->statusLabel->text(), QString("Extracting file: 1"));
  QCOMPARE(controlStates(*form_), kStatesAtRest);
}

// The output folder goes away between two entries of Extract all: the next
// entry fails with a message naming its file, and nothing is left anywhere.
void ExtractWindowTest::outputFolderRemovedDuringExtractAll() {
  constexpr int kTotal = 20000;
  load(writeArchive(archiveOf(smallPayloads(kTotal))));
  const fs::path folder = out() / "sub";
  fs::create_directory(folder);
  outputFolder_ = QString::fromStdString(folder.string() + "/");
  BoxAnswerer boxes;
  DuringCommand removeFolder(
      *form_, [&] { return fs::exists(folder / entryFile(1, ".wav")); },
      [&] { fs::remove_all(folder); });

  click(Command::ExtractAll);
  QVERIFY2(removeFolder.done(), "Extract all ended before the folder could be removed");
  QCOMPARE(boxes.seen().size(), 1);
  const QString status = form_->statusLabel->text();
  QVERIFY2(status.startsWith("Extracting file: "), qPrintable(status));
  const std::string failed = entryFile(status.mid(17).toInt(), ".wav");
  QCOMPARE(boxes.seen().first(), BoxAnswerer::line(QString::fromStdString(
                                     "Cannot create file " + folder.string() + "/" + failed + ".")));
  QVERIFY(!fs::exists(folder));
  COMPARE_FILES(readFolder(out()), FileMap());
  QCOMPARE(controlStates(*form_), kStatesAtRest);
}

// The archive loses its last entries after it was listed. Extract selected
// writes the rows whose bytes are still there and skips the others quietly;
// Extract all stops at the first entry that is cut off. Older files of the
// cut-off entries keep their content.
void ExtractWindowTest::archiveCutShortAfterListing() {
  const std::vector<std::string> payloads = smallPayloads(5);
  ArchiveBuilder builder;
  for (const std::string& payload : payloads) builder.entry(payload);
  const std::string path = writeArchive(builder.stop().build());
  load(path);
  // Keep entries 0 to 2 whole and half of entry 3.
  fs::resize_file(path, static_cast<std::uintmax_t>(builder.entryOffset(3)) + 12);
  const std::string older = "written by an earlier run";

  outDir_->write(entryFile(3, ".wav"), older);
  selectRows({0, 1, 2, 3, 4});
  {
    BoxAnswerer boxes;
    click(Command::ExtractSelected);
    QCOMPARE(boxes.seen(), QStringList());
  }
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(0, ".wav"), voice(payloads[0])},
                                            {entryFile(1, ".wav"), voice(payloads[1])},
                                            {entryFile(2, ".wav"), voice(payloads[2])},
                                            {entryFile(3, ".wav"), older}}));
  QCOMPARE(form_->statusLabel->text(), QString("Done..."));

  fs::remove_all(out());
  fs::create_directory(out());
  outDir_->write(entryFile(4, ".wav"), older);
  BoxAnswerer boxes;
  click(Command::ExtractAll);
  QCOMPARE(boxes.seen(), QStringList{BoxAnswerer::line("Stream read error.")});
  COMPARE_FILES(readFolder(out()), (FileMap{{entryFile(1, ".wav"), voice(payloads[0])},
                                            {entryFile(2, ".wav"), voice(payloads[1])},
                                            {entryFile(3, ".wav"), voice(payloads[2])},
                                            {entryFile(4, ".wav"), older}}));
  QCOMPARE(controlStates(*form_), kStatesAtRest);
}

// The archive is gone after it was listed: both commands say which file they
// could not open, and write nothing.
void ExtractWindowTest::archiveDeletedAfterListing() {
  const std::string path = writeArchive(archiveOf(smallPayloads(2)));
  load(path);
  selectRows({0, 1});
  fs::remove(path);
  for (Command command : {Command::ExtractAll, Command::ExtractSelected}) {
    BoxAnswerer boxes;
    click(command);
    QCOMPARE(boxes.seen(),
             QStringList{BoxAnswerer::line(QString::fromStdString("Cannot open file " + path + "."))});
    COMPARE_FILES(readFolder(out()), FileMap());
    QCOMPARE(controlStates(*form_), kStatesAtRest);
  }
}

void ExtractWindowTest::extensionWithSlash_data() {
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

// A ripper extension with "/" would put files outside the output folder:
// both commands refuse it before writing anything, anywhere.
void ExtractWindowTest::extensionWithSlash() {
  QFETCH(Command, command);
  QFETCH(bool, ripper);
  QFETCH(QString, extension);
  const std::vector<std::string> payloads = smallPayloads(2);
  load(writeArchive(archiveOf(payloads)));
  selectRows({0, 1});
  const fs::path folder = out() / "out";
  fs::create_directory(folder);
  outputFolder_ = QString::fromStdString(folder.string() + "/");
  form_->ripperModeBox->setChecked(ripper);
  form_->extensionEdit->setText(extension);
  BoxAnswerer boxes;

  click(command);
  FileMap expected;
  if (ripper) {
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(boxes.seen().front().startsWith(BoxAnswerer::line("")),
             qPrintable(boxes.seen().front()));
    QVERIFY2(boxes.seen().front().contains(extension), qPrintable(boxes.seen().front()));
  } else {
    QCOMPARE(boxes.seen(), QStringList());
    const int first = command == Command::ExtractAll ? 1 : 0;
    for (int i = 0; i < 2; ++i)
      expected[entryFile(first + i, ".wav")] = voice(payloads[static_cast<std::size_t>(i)]);
  }
  COMPARE_FILES(readFolder(folder), expected);
  QCOMPARE(names(out()), QStringList{"out"});
  QCOMPARE(names(archiveDir_->path()), QStringList{QString::fromStdString(kArchiveName)});
  QCOMPARE(controlStates(*form_), kStatesAtRest);
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::ExtractWindowTest)
#include "extract_window_test.moc"
