// "Replace with file…" from the entry list's context menu: the archive is
// written anew exactly as zandrop-cli replace writes it, the list shows the
// new entry, and a refused file leaves the archive as it was. The chooser
// and the status line name the row; a take in another format is asked about.

#include <QAction>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTreeView>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

}  // namespace

class ReplaceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  void init() {
    work_ = std::make_unique<TempDir>();
    driver_ = std::make_unique<WindowDriver>();
  }
  void cleanup() {
    driver_.reset();
    work_.reset();
  }

  void replaceWritesWhatTheCliWrites_data();
  void replaceWritesWhatTheCliWrites();
  void otherFormatIsAskedAbout_data();
  void otherFormatIsAskedAbout();
  void refusedFileLeavesTheArchive();
  void menuNeedsExactlyOneRow();
  void completionPopupGoesWithDialog();

 private:
  // Right-clicks row and returns the menu that opened, or nullptr.
  QMenu* openMenuOn(int row);
  // Clicks "Replace with file…" in the open menu and answers the dialogs
  // that follow by script; returns what went wrong with them (an unexpected
  // error box included).
  QString replaceWith(QMenu& menu, DialogScript& script);

  std::unique_ptr<TempDir> work_;
  std::unique_ptr<WindowDriver> driver_;
};

QMenu* ReplaceTest::openMenuOn(int row) {
  QTreeView* view = driver_->entryView();
  const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &event);
  auto* menu = driver_->control<QMenu>("entryMenu");
  return QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
}

QString ReplaceTest::replaceWith(QMenu& menu, DialogScript& script) {
  QAction* action = menu.findChild<QAction*>("replaceAction");
  if (action == nullptr) return "no replace action";
  QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
  script.stop();
  return script.problems();
}

void ReplaceTest::replaceWritesWhatTheCliWrites_data() {
  QTest::addColumn<QString>("archiveName");
  QTest::addColumn<QByteArray>("replacement");
  const std::string wav = makeWav({100, -100, 200, -200});
  QTest::newRow("voice") << "SOUNDS.VOX" << QByteArray::fromStdString(wav);
  QTest::newRow("ripper") << "ITEMS.HQR" << QByteArray("any bytes at all, edited");
}

void ReplaceTest::replaceWritesWhatTheCliWrites() {
  QFETCH(QString, archiveName);
  QFETCH(QByteArray, replacement);
  const std::string bytes = ArchiveBuilder()
                                .entry(asStored(makeWav({1, 2})), 7, 1000)
                                .empty()
                                .entry(asStored(makeWav({3, 4, 5})), 3, 2000)
                                .entry(asStored(makeWav({6})), 1)
                                .stop()
                                .build();
  const std::string archive = work_->write(archiveName.toStdString(), bytes);
  const std::string cliCopy = work_->write("cli-" + archiveName.toStdString(), bytes);
  const fs::path file = work_->write("edited.wav", replacement.toStdString());
  driver_->open(archive);
  driver_->selectRows({1});

  QMenu* menu = openMenuOn(1);
  QVERIFY(menu != nullptr);
  // The dialog opens beside the archive, where edited files usually are.
  QString openedIn, title;
  DialogScript script;
  script.expect("replaceFileDialog", [&](QWidget* dialog) {
    openedIn = shownFolder(qobject_cast<QFileDialog*>(dialog));
    title = dialog->windowTitle();
    typePath(Q(file))(dialog);
  });
  QCOMPARE(replaceWith(*menu, script), QString());
  QCOMPARE(openedIn, Q(work_->path()));
  QCOMPARE(title, QString("Replace ID 2 with file"));

  QProcess cli;
  cli.start(ZANDROP_CLI_PATH, {"replace", QString::fromStdString(cliCopy), "--row", "1", Q(file),
                               "--mode", archiveName.endsWith(".VOX") ? "voice" : "ripper"});
  QVERIFY(cli.waitForFinished(30000));
  QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
  QVERIFY(readFile(archive) == readFile(cliCopy));
  QVERIFY(readFile(archive) != bytes);

  // The list was read again and still shows the same row selected.
  QCOMPARE(driver_->rowCount(), 3);
  QCOMPARE(driver_->rowTexts(1).mid(2), QStringList({QString::number(replacement.size()),
                                                     QString::number(replacement.size()), "0"}));
  QCOMPARE(driver_->selectedRowCount(), 1);
  QVERIFY(driver_->entryView()->selectionModel()->isRowSelected(1, {}));
  const qsizetype change = replacement.size() - qsizetype(asStored(makeWav({3, 4, 5})).size());
  QCOMPARE(driver_->text("statusLabel"),
           QString("Replaced ID 2 (%1%2 bytes)").arg(change > 0 ? "+" : "").arg(change));
  QCOMPARE(driver_->controlStates().filter("disabled"), QStringList());
}

// A take recorded at another rate than the entry's: a Yes/No box asks, No
// the answer Return gives; No leaves the archive as it was, Yes puts the
// take back as zandrop-cli replace --any-format does.
void ReplaceTest::otherFormatIsAskedAbout_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("No") << false;
  QTest::newRow("Yes") << true;
}

void ReplaceTest::otherFormatIsAskedAbout() {
  QFETCH(bool, yes);
  ArchiveBuilder builder;
  for (std::int16_t sample = 0; sample < 12; ++sample)
    builder.entry(asStored(makeWav({sample}, 22050)), 0);
  const std::string bytes = builder.stop().build();
  const std::string archive = work_->write("SOUNDS.VOX", bytes);
  const std::string cliCopy = work_->write("cli-SOUNDS.VOX", bytes);
  const fs::path take = work_->write("take.wav", makeWav({7, 8, 9}, 44100));
  driver_->open(archive);
  driver_->selectRows({11});

  QMenu* menu = openMenuOn(11);
  QVERIFY(menu != nullptr);
  QString title, question, boxTitle;
  DialogScript script;
  script.expect("replaceFileDialog", [&](QWidget* dialog) {
    title = dialog->windowTitle();
    typePath(Q(take))(dialog);
  });
  script.expect("YesNoBox", [&](QWidget* box) {
    boxTitle = box->windowTitle();
    question = box->property("text").toString();
    if (yes)
      QTest::mouseClick(qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes), Qt::LeftButton);
    else
      QTest::keyClick(box, Qt::Key_Return);
  });
  QCOMPARE(replaceWith(*menu, script), QString());

  QCOMPARE(title, QString("Replace ID 12 with file"));
  QCOMPARE(boxTitle, title);
  QVERIFY2(question.contains("44,100 Hz") && question.contains("22,050 Hz") &&
               question.endsWith("Put it back anyway?"),
           qPrintable(question));
  if (!yes) {
    QVERIFY(readFile(archive) == bytes);
    QCOMPARE(listFolder(work_->path()),
             std::vector<std::string>({"SOUNDS.VOX", "cli-SOUNDS.VOX", "take.wav"}));
    return;
  }
  QProcess cli;
  cli.start(ZANDROP_CLI_PATH, {"replace", Q(cliCopy), "--row", "11", Q(take), "--any-format"});
  QVERIFY(cli.waitForFinished(30000));
  QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
  QVERIFY(readFile(archive) != bytes);
  QVERIFY(readFile(archive) == readFile(cliCopy));
}

// A voice archive takes only WAV files: the refusal reaches the error box,
// and the archive and the list stay as they were.
void ReplaceTest::refusedFileLeavesTheArchive() {
  const std::string bytes =
      ArchiveBuilder().entry(asStored(makeWav({1}))).entry(asStored(makeWav({2}))).stop().build();
  const std::string archive = work_->write("SOUNDS.VOX", bytes);
  const fs::path file = work_->write("notes.txt", "not a sound");
  driver_->open(archive);
  driver_->selectRows({0});
  const QStringList rowBefore = driver_->rowTexts(0);

  QMenu* menu = openMenuOn(0);
  QVERIFY(menu != nullptr);
  QString message;
  DialogScript script;
  script.expect("replaceFileDialog", typePath(Q(file)));
  script.expect("ErrorBox", [&](QWidget* box) {
    message = box->property("text").toString();
    qobject_cast<QDialog*>(box)->accept();
  });
  QCOMPARE(replaceWith(*menu, script), QString());

  QCOMPARE(message, Q(file) + " is not a WAV file.");
  QVERIFY(readFile(archive) == bytes);
  QCOMPARE(listFolder(work_->path()), std::vector<std::string>({"SOUNDS.VOX", "notes.txt"}));
  QCOMPARE(driver_->rowTexts(0), rowBefore);
}

void ReplaceTest::menuNeedsExactlyOneRow() {
  const std::string archive =
      work_->write("ITEMS.HQR", ArchiveBuilder().entry("a").entry("b").stop().build());
  driver_->open(archive);
  for (const QList<int>& rows : {QList<int>{}, QList<int>{0, 1}, QList<int>{1}}) {
    driver_->selectRows(rows);
    QMenu* menu = openMenuOn(1);
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->findChild<QAction*>("replaceAction")->isEnabled(), rows.size() == 1);
    menu->close();
  }
}

// The file's name typed with the dialog's completion on and Return pressed
// while the completion list shows: the list goes with the dialog, so the
// next click reaches the window.
void ReplaceTest::completionPopupGoesWithDialog() {
  const std::string archive =
      work_->write("ITEMS.HQR", ArchiveBuilder().entry("a").entry("b").stop().build());
  work_->write("edited.bin", "edited");
  driver_->open(archive);
  driver_->selectRows({0});
  driver_->control<QFileDialog>("replaceFileDialog")->setDirectory(Q(work_->path()));

  QMenu* menu = openMenuOn(0);
  QVERIFY(menu != nullptr);
  bool listShown = false;
  DialogScript script;
  script.expect("replaceFileDialog", [&](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (edit == nullptr || edit->completer() == nullptr) return;
    QTest::keyClicks(edit, "edited.bi");
    listShown = QTest::qWaitFor([edit] { return edit->completer()->popup()->isVisible(); });
    QTest::keyClicks(edit, "n");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  QCOMPARE(replaceWith(*menu, script), QString());
  QVERIFY(listShown);
  QCOMPARE(driver_->rowTexts(0).at(2), QString("6"));

  QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::ReplaceTest)
#include "replace_test.moc"
