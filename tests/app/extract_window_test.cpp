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
#include "app/main_form.h"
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

FileMap ReadFolder(const fs::path& folder) {
  FileMap files;
  for (const std::string& name : ListFolder(folder)) files[name] = ReadFile(folder / name);
  return files;
}

QStringList Names(const fs::path& folder) {
  QStringList names;
  for (const std::string& name : ListFolder(folder)) names << QString::fromStdString(name);
  return names;
}

// Empty when the two are the same; otherwise says which names differ and how.
QString Difference(const FileMap& actual, const FileMap& expected) {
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
    const QString difference = Difference(actual, expected); \
    QVERIFY2(difference.isEmpty(), qPrintable(difference));  \
  } while (false)

// The output of a voice entry: "R" in place of the first stored byte.
std::string Voice(const std::string& stored) { return "R" + stored.substr(1); }

std::string EntryFile(int number, const std::string& suffix) {
  return kArchiveName + "_" + std::to_string(number) + suffix;
}

// Small payloads that differ from one another and never start with "R", so
// both a swapped entry and a missing voice lead show.
std::string SmallPayload(int index) { return "x" + std::to_string(index) + "-payload"; }

std::vector<std::string> SmallPayloads(int count) {
  std::vector<std::string> payloads;
  for (int i = 0; i < count; ++i) payloads.push_back(SmallPayload(i));
  return payloads;
}

// An archive of the given entries in slots 0, 1, 2, ... with no empty slot.
std::string ArchiveOf(const std::vector<std::string>& payloads) {
  ArchiveBuilder builder;
  for (const std::string& payload : payloads) builder.Entry(payload);
  return builder.Stop().Build();
}

// Every modal box that opens while this lives is noted and answered with OK a
// few milliseconds later, so a command waiting on a box never hangs and a box
// that should not have come still shows in the notes.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
    timer_.start(5);
  }

  // One line per box seen: object name, caption and text.
  const QStringList& Seen() const { return seen_; }

  static QString Line(const QString& text) { return "ErrorBox \"" + kTitle + "\": " + text; }

 private:
  void Poll() {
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
  DuringCommand(const TForm1& form, std::function<bool()> ready, std::function<void()> action)
      : form_(form), ready_(std::move(ready)), action_(std::move(action)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
    timer_.start(1);
  }

  bool Done() const { return done_; }

 private:
  void Poll() {
    if (done_ || !form_.CommandRunning() || !ready_()) return;
    done_ = true;
    timer_.stop();
    action_();
  }

  const TForm1& form_;
  std::function<bool()> ready_;
  std::function<void()> action_;
  QTimer timer_;
  bool done_ = false;
};

// Enabled state of every control a command may switch, plus whether Cancel is shown.
QStringList ControlStates(const TForm1& form) {
  QStringList states;
  for (QWidget* control : std::initializer_list<QWidget*>{
           form.Button1, form.Button2, form.Button3, form.Button4, form.Button5, form.Button8,
           form.CancBtn, form.Button6, form.Button7, form.def, form.Extent})
    states << control->objectName() + (control->isEnabled() ? " enabled" : " disabled");
  states << QString("CancBtn ") + (form.CancBtn->isVisible() ? "shown" : "hidden");
  return states;
}

const QStringList kStatesWhileRunning = {"Button1 disabled", "Button2 disabled", "Button3 disabled",
                                         "Button4 disabled", "Button5 disabled", "Button8 disabled",
                                         "CancBtn enabled",  "Button6 enabled",  "Button7 enabled",
                                         "def enabled",      "Extent enabled",   "CancBtn shown"};

const QStringList kStatesAtRest = {"Button1 enabled", "Button2 enabled", "Button3 enabled",
                                   "Button4 enabled", "Button5 enabled", "Button8 enabled",
                                   "CancBtn enabled", "Button6 enabled", "Button7 enabled",
                                   "def enabled",     "Extent enabled",  "CancBtn hidden"};

enum class Command { ExtractAll, ExtractSelected };

// One case of Extract selected (or Extract all) that ends without a message box.
struct QuietCase {
  Command RunCommand = Command::ExtractSelected;
  std::string Archive;  // empty: no archive is chosen at all
  QList<int> Rows;      // rows to select
  FileMap Before;       // files in the output folder before the command
  FileMap After;        // ... and after it
  QString Status;       // the status line afterwards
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
  std::string WriteArchive(const std::string& bytes) const {
    return archiveDir_->Write(kArchiveName, bytes);
  }
  void Load(const std::string& path);
  void SelectRows(const QList<int>& rows);
  void Click(Command command);
  fs::path Out() const { return outDir_->Path(); }

  std::unique_ptr<TempDir> archiveDir_;
  std::unique_ptr<TempDir> outDir_;
  std::unique_ptr<TForm1> form_;
};

void ExtractWindowTest::init() {
  CancelRequested = false;
  archiveDir_ = std::make_unique<TempDir>();
  outDir_ = std::make_unique<TempDir>();
  form_ = std::make_unique<TForm1>();
  form_->show();
  // Showing the window points the output at the program's folder.
  OutputFolder = QString::fromStdString(outDir_->Folder());
  form_->def->setChecked(false);
}

void ExtractWindowTest::cleanup() {
  form_.reset();
  outDir_.reset();
  archiveDir_.reset();
}

void ExtractWindowTest::Load(const std::string& path) {
  form_->VoxFile->setText(QString::fromStdString(path));
  form_->LoadEntryList();
}

void ExtractWindowTest::SelectRows(const QList<int>& rows) {
  QItemSelectionModel* selection = form_->ResList->selectionModel();
  selection->clearSelection();
  for (int row : rows)
    selection->select(form_->Entries->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ExtractWindowTest::Click(Command command) {
  QTest::mouseClick(command == Command::ExtractAll ? form_->Button2 : form_->Button4,
                    Qt::LeftButton);
}

// Extract all numbers files by slot + 1, so an empty slot leaves a gap;
// Extract selected numbers them by row index and replaces an earlier file of
// the same name that held another entry.
void ExtractWindowTest::extractAllNumbersBySlotAndSelectedByRow() {
  const std::string first = "first entry";
  const std::string second = "x" + Pattern(300);
  Load(WriteArchive(ArchiveBuilder().Entry(first).Empty().Entry(second).Stop().Build()));
  QCOMPARE(form_->Entries->Count(), 2);
  BoxAnswerer boxes;

  Click(Command::ExtractAll);
  COMPARE_FILES(ReadFolder(Out()), (FileMap{{EntryFile(1, ".wav"), Voice(first)},
                                            {EntryFile(3, ".wav"), Voice(second)}}));
  QCOMPARE(form_->Label1->text(), QString("Done..."));
  QVERIFY(form_->CancBtn->isHidden());

  SelectRows({0, 1});
  Click(Command::ExtractSelected);
  COMPARE_FILES(ReadFolder(Out()), (FileMap{{EntryFile(0, ".wav"), Voice(first)},
                                            {EntryFile(1, ".wav"), Voice(second)},
                                            {EntryFile(3, ".wav"), Voice(second)}}));
  QCOMPARE(form_->Label1->text(), QString("Done..."));
  QCOMPARE(boxes.Seen(), QStringList());
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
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
  const std::vector<std::string> payloads = {"x small", "x" + Pattern(300 * 1024), "y"};
  const std::string archive = WriteArchive(ArchiveBuilder()
                                               .Entry(payloads[0])
                                               .Empty()
                                               .Entry(payloads[1])
                                               .Entry(payloads[2])
                                               .Stop()
                                               .Build());
  form_->def->setChecked(ripper);
  form_->Extent->setText(extension);
  Load(archive);
  BoxAnswerer boxes;
  SelectRows(rows);
  Click(rows.isEmpty() ? Command::ExtractAll : Command::ExtractSelected);
  QCOMPARE(boxes.Seen(), QStringList());
  QCOMPARE(form_->Label1->text(), QString("Done..."));

  // Extract all writes entry i as numbers[i]; rows write row r as numbers[k].
  const std::string suffix = ripper ? extension.toStdString() : ".wav";
  FileMap expected;
  for (qsizetype i = 0; i < numbers.size(); ++i) {
    const std::string& stored = payloads[static_cast<std::size_t>(rows.isEmpty() ? i : rows[i])];
    expected[EntryFile(numbers[i], suffix)] = ripper ? stored : Voice(stored);
  }
  const FileMap window = ReadFolder(Out());
  COMPARE_FILES(window, expected);

  TempDir cliOut;
  QStringList args = {"extract",
                      QString::fromStdString(archive),
                      "-o",
                      QString::fromStdString(cliOut.Path().string()),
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
  COMPARE_FILES(window, ReadFolder(cliOut.Path()));
}

// Cancel, pressed while Extract all runs, ends the run after a contiguous
// run of entries. While it runs, the buttons of the other commands are off
// and Cancel, the preview stops, the mode and the extension stay usable.
void ExtractWindowTest::cancelStopsExtractAllAfterAContiguousRun() {
  constexpr int kTotal = 20000;
  const std::vector<std::string> payloads = SmallPayloads(kTotal);
  Load(WriteArchive(ArchiveOf(payloads)));
  QCOMPARE(form_->Entries->Count(), kTotal);
  BoxAnswerer boxes;

  QStringList statesWhileRunning;
  const fs::path firstFile = Out() / EntryFile(1, ".wav");
  DuringCommand cancel(
      *form_, [&] { return fs::exists(firstFile); },
      [&] {
        statesWhileRunning = ControlStates(*form_);
        QTest::mouseClick(form_->CancBtn, Qt::LeftButton);
      });
  Click(Command::ExtractAll);
  QVERIFY2(cancel.Done(), "Extract all ended before Cancel could be pressed");
  QCOMPARE(statesWhileRunning, kStatesWhileRunning);

  const FileMap written = ReadFolder(Out());
  const int count = static_cast<int>(written.size());
  QVERIFY2(count >= 1 && count < kTotal, qPrintable(QString("%1 files written").arg(count)));
  FileMap expected;
  for (int number = 1; number <= count; ++number)
    expected[EntryFile(number, ".wav")] = Voice(payloads[static_cast<std::size_t>(number - 1)]);
  COMPARE_FILES(written, expected);
  QCOMPARE(form_->Label1->text(), QString("Done..."));
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
  QCOMPARE(boxes.Seen(), QStringList());
}

// An entry whose bytes run past the end of the archive ends Extract all with
// the error box: the entries before it are written (an older, longer file of
// the same name replaced exactly), its own older file stays as it was, and
// nothing after it is written.
void ExtractWindowTest::failingEntryEndsExtractAllAndKeepsItsOldFile() {
  const std::vector<std::string> payloads = SmallPayloads(5);
  Load(WriteArchive(ArchiveBuilder()
                        .Entry(payloads[0])
                        .Entry(payloads[1])
                        .Entry(payloads[2])
                        .EntryWithStoredSize(payloads[3], 1 << 20)
                        .Entry(payloads[4])
                        .Stop()
                        .Build()));
  const std::string olderFirst(500, 'o');
  const std::string olderFourth = "the fourth entry as written before";
  outDir_->Write(EntryFile(1, ".wav"), olderFirst);
  outDir_->Write(EntryFile(4, ".wav"), olderFourth);
  BoxAnswerer boxes;

  Click(Command::ExtractAll);
  QCOMPARE(boxes.Seen(), QStringList{BoxAnswerer::Line("Stream read error.")});
  COMPARE_FILES(ReadFolder(Out()), (FileMap{{EntryFile(1, ".wav"), Voice(payloads[0])},
                                            {EntryFile(2, ".wav"), Voice(payloads[1])},
                                            {EntryFile(3, ".wav"), Voice(payloads[2])},
                                            {EntryFile(4, ".wav"), olderFourth}}));
  QCOMPARE(form_->Label1->text(), QString("Extracting file: 4"));
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
}

void ExtractWindowTest::quietEndings_data() {
  QTest::addColumn<QuietCase>("testCase");
  const std::vector<std::string> payloads = SmallPayloads(3);
  const std::string threeWithBadMiddle = ArchiveBuilder()
                                             .Entry(payloads[0])
                                             .EntryWithStoredSize(payloads[1], 1 << 20)
                                             .Entry(payloads[2])
                                             .Stop()
                                             .Build();
  const std::string noEntries = ArchiveBuilder().Empty().Stop().Build();
  const FileMap olderSecond = {{EntryFile(1, ".wav"), "row 1 as written before"}};

  QTest::newRow("selected: the middle of three rows fails")
      << QuietCase{Command::ExtractSelected,
                   threeWithBadMiddle,
                   {0, 1, 2},
                   olderSecond,
                   {{EntryFile(0, ".wav"), Voice(payloads[0])},
                    {EntryFile(1, ".wav"), "row 1 as written before"},
                    {EntryFile(2, ".wav"), Voice(payloads[2])}},
                   "Done..."};
  QTest::newRow("selected: no row selected")
      << QuietCase{Command::ExtractSelected, ArchiveOf(payloads), {}, {}, {}, "Done..."};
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
  if (!testCase.Archive.empty()) Load(WriteArchive(testCase.Archive));
  SelectRows(testCase.Rows);
  for (const auto& [name, bytes] : testCase.Before) outDir_->Write(name, bytes);
  form_->Label1->setText("untouched");
  BoxAnswerer boxes;

  Click(testCase.RunCommand);
  QCOMPARE(boxes.Seen(), QStringList());
  COMPARE_FILES(ReadFolder(Out()), testCase.After);
  QCOMPARE(form_->Label1->text(), testCase.Status);
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
}

// Checking "as file ripper" during Extract all switches the mode once, from
// the next entry on: every entry is written exactly once, voice files first,
// then files with the user's extension and the stored bytes unchanged.
void ExtractWindowTest::modeToggledDuringExtractAllSwitchesOnce() {
  constexpr int kTotal = 20000;
  const std::vector<std::string> payloads = SmallPayloads(kTotal);
  Load(WriteArchive(ArchiveOf(payloads)));
  form_->Extent->setText(".bin");
  BoxAnswerer boxes;

  const fs::path firstFile = Out() / EntryFile(1, ".wav");
  DuringCommand toggle(
      *form_, [&] { return fs::exists(firstFile); },
      [&] { QTest::mouseClick(form_->def, Qt::LeftButton); });
  Click(Command::ExtractAll);
  QVERIFY2(toggle.Done(), "Extract all ended before the mode could be changed");
  QVERIFY(form_->def->isChecked());
  QCOMPARE(boxes.Seen(), QStringList());
  QCOMPARE(form_->Label1->text(), QString("Done..."));

  const FileMap written = ReadFolder(Out());
  // The voice files are 1..k, the ripper files k+1..kTotal.
  int voiceCount = 0;
  while (written.contains(EntryFile(voiceCount + 1, ".wav"))) ++voiceCount;
  QVERIFY2(voiceCount >= 1 && voiceCount < kTotal,
           qPrintable(QString("%1 voice files before the switch").arg(voiceCount)));
  FileMap expected;
  for (int number = 1; number <= kTotal; ++number) {
    const std::string& stored = payloads[static_cast<std::size_t>(number - 1)];
    if (number <= voiceCount)
      expected[EntryFile(number, ".wav")] = Voice(stored);
    else
      expected[EntryFile(number, ".bin")] = stored;
  }
  COMPARE_FILES(written, expected);
}

// An archive locked by another process cannot be opened: both commands say
// so in the error box and write nothing.
void ExtractWindowTest::lockedArchiveIsReported() {
  const std::string path = WriteArchive(ArchiveOf(SmallPayloads(2)));
  Load(path);
  SelectRows({0, 1});
  // flock(1) takes the exclusive lock, says so, and holds it until its
  // standard input closes.
  QProcess holder;
  holder.start("flock", {"--exclusive", "--nonblock", QString::fromStdString(path), "sh", "-c",
                         "echo locked; exec cat"});
  QVERIFY2(holder.waitForReadyRead(5000), "flock(1) did not take the lock");
  QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
  const QString expected =
      BoxAnswerer::Line(QString::fromStdString("Cannot open file " + path + "."));

  for (Command command : {Command::ExtractAll, Command::ExtractSelected}) {
    BoxAnswerer boxes;
    Click(command);
    QCOMPARE(boxes.Seen(), QStringList{expected});
    COMPARE_FILES(ReadFolder(Out()), FileMap());
    QCOMPARE(ControlStates(*form_), kStatesAtRest);
  }
  holder.closeWriteChannel();
  QVERIFY(holder.waitForFinished(5000));
}

// An output folder that does not exist fails the first file of Extract all,
// and the folder is not made.
void ExtractWindowTest::missingOutputFolderIsReported() {
  Load(WriteArchive(ArchiveOf(SmallPayloads(2))));
  const std::string missing = outDir_->Folder() + "missing/";
  OutputFolder = QString::fromStdString(missing);
  BoxAnswerer boxes;

  Click(Command::ExtractAll);
  QCOMPARE(boxes.Seen(), QStringList{BoxAnswerer::Line(QString::fromStdString(
                             "Cannot create file " + missing + EntryFile(1, ".wav") + "."))});
  COMPARE_FILES(ReadFolder(Out()), FileMap());
  QCOMPARE(form_->Label1->text(), QString("Extracting file: 1"));
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
}

// The output folder goes away between two entries of Extract all: the next
// entry fails with a message naming its file, and nothing is left anywhere.
void ExtractWindowTest::outputFolderRemovedDuringExtractAll() {
  constexpr int kTotal = 20000;
  Load(WriteArchive(ArchiveOf(SmallPayloads(kTotal))));
  const fs::path folder = Out() / "sub";
  fs::create_directory(folder);
  OutputFolder = QString::fromStdString(folder.string() + "/");
  BoxAnswerer boxes;
  DuringCommand removeFolder(
      *form_, [&] { return fs::exists(folder / EntryFile(1, ".wav")); },
      [&] { fs::remove_all(folder); });

  Click(Command::ExtractAll);
  QVERIFY2(removeFolder.Done(), "Extract all ended before the folder could be removed");
  QCOMPARE(boxes.Seen().size(), 1);
  const QString status = form_->Label1->text();
  QVERIFY2(status.startsWith("Extracting file: "), qPrintable(status));
  const std::string failed = EntryFile(status.mid(17).toInt(), ".wav");
  QCOMPARE(boxes.Seen().first(), BoxAnswerer::Line(QString::fromStdString(
                                     "Cannot create file " + folder.string() + "/" + failed + ".")));
  QVERIFY(!fs::exists(folder));
  COMPARE_FILES(ReadFolder(Out()), FileMap());
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
}

// The archive loses its last entries after it was listed. Extract selected
// writes the rows whose bytes are still there and skips the others quietly;
// Extract all stops at the first entry that is cut off. Older files of the
// cut-off entries keep their content.
void ExtractWindowTest::archiveCutShortAfterListing() {
  const std::vector<std::string> payloads = SmallPayloads(5);
  ArchiveBuilder builder;
  for (const std::string& payload : payloads) builder.Entry(payload);
  const std::string path = WriteArchive(builder.Stop().Build());
  Load(path);
  // Keep entries 0 to 2 whole and half of entry 3.
  fs::resize_file(path, static_cast<std::uintmax_t>(builder.EntryOffset(3)) + 12);
  const std::string older = "written by an earlier run";

  outDir_->Write(EntryFile(3, ".wav"), older);
  SelectRows({0, 1, 2, 3, 4});
  {
    BoxAnswerer boxes;
    Click(Command::ExtractSelected);
    QCOMPARE(boxes.Seen(), QStringList());
  }
  COMPARE_FILES(ReadFolder(Out()), (FileMap{{EntryFile(0, ".wav"), Voice(payloads[0])},
                                            {EntryFile(1, ".wav"), Voice(payloads[1])},
                                            {EntryFile(2, ".wav"), Voice(payloads[2])},
                                            {EntryFile(3, ".wav"), older}}));
  QCOMPARE(form_->Label1->text(), QString("Done..."));

  fs::remove_all(Out());
  fs::create_directory(Out());
  outDir_->Write(EntryFile(4, ".wav"), older);
  BoxAnswerer boxes;
  Click(Command::ExtractAll);
  QCOMPARE(boxes.Seen(), QStringList{BoxAnswerer::Line("Stream read error.")});
  COMPARE_FILES(ReadFolder(Out()), (FileMap{{EntryFile(1, ".wav"), Voice(payloads[0])},
                                            {EntryFile(2, ".wav"), Voice(payloads[1])},
                                            {EntryFile(3, ".wav"), Voice(payloads[2])},
                                            {EntryFile(4, ".wav"), older}}));
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
}

// The archive is gone after it was listed: both commands say which file they
// could not open, and write nothing.
void ExtractWindowTest::archiveDeletedAfterListing() {
  const std::string path = WriteArchive(ArchiveOf(SmallPayloads(2)));
  Load(path);
  SelectRows({0, 1});
  fs::remove(path);
  for (Command command : {Command::ExtractAll, Command::ExtractSelected}) {
    BoxAnswerer boxes;
    Click(command);
    QCOMPARE(boxes.Seen(),
             QStringList{BoxAnswerer::Line(QString::fromStdString("Cannot open file " + path + "."))});
    COMPARE_FILES(ReadFolder(Out()), FileMap());
    QCOMPARE(ControlStates(*form_), kStatesAtRest);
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
  const std::vector<std::string> payloads = SmallPayloads(2);
  Load(WriteArchive(ArchiveOf(payloads)));
  SelectRows({0, 1});
  const fs::path folder = Out() / "out";
  fs::create_directory(folder);
  OutputFolder = QString::fromStdString(folder.string() + "/");
  form_->def->setChecked(ripper);
  form_->Extent->setText(extension);
  BoxAnswerer boxes;

  Click(command);
  FileMap expected;
  if (ripper) {
    QCOMPARE(boxes.Seen().size(), 1);
    QVERIFY2(boxes.Seen().front().startsWith(BoxAnswerer::Line("")),
             qPrintable(boxes.Seen().front()));
    QVERIFY2(boxes.Seen().front().contains(extension), qPrintable(boxes.Seen().front()));
  } else {
    QCOMPARE(boxes.Seen(), QStringList());
    const int first = command == Command::ExtractAll ? 1 : 0;
    for (int i = 0; i < 2; ++i)
      expected[EntryFile(first + i, ".wav")] = Voice(payloads[static_cast<std::size_t>(i)]);
  }
  COMPARE_FILES(ReadFolder(folder), expected);
  QCOMPARE(Names(Out()), QStringList{"out"});
  QCOMPARE(Names(archiveDir_->Path()), QStringList{QString::fromStdString(kArchiveName)});
  QCOMPARE(ControlStates(*form_), kStatesAtRest);
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::ExtractWindowTest)
#include "extract_window_test.moc"
