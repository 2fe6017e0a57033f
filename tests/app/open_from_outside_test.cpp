// Archives that reach the window from outside it (the command line, a drop
// from a file manager), and the folders the window remembers between runs.

#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
namespace {

// Drops files on the window as a file manager does; returns whether the
// window took the drop.
bool drop(QWidget& window, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPointF centre = QPointF(window.rect().center());
  QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QDropEvent event(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &event);
  return enter.isAccepted() && event.isAccepted();
}

}  // namespace

class OpenFromOutsideTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  void init() { driver_ = std::make_unique<WindowDriver>(); }
  void cleanup() { driver_.reset(); }

  void namedArchiveLoadsAsIfChosen();
  void namedArchiveThatCannotBeOpened();
  void droppedFirstFileLoads();
  void dropDuringCommandIsRefused();
  void foldersAreRememberedBetweenRuns();

 private:
  std::unique_ptr<WindowDriver> driver_;
};

// As "Select file" would: rows listed, mode from the name, path shown, and
// the open dialog in the archive's folder.
void OpenFromOutsideTest::namedArchiveLoadsAsIfChosen() {
  TempDir dir;
  const std::string path =
      dir.write("ITEMS.HQR", ArchiveBuilder().entry("abc").empty().entry("de").stop().build());
  driver_->setRipperMode(false);

  const QStringList boxes = WindowDriver::answeringBoxes(
      [&] { driver_->window().openFromOutside({QString::fromStdString(path)}); });

  QCOMPARE(boxes, QStringList());
  QCOMPARE(driver_->rowCount(), 2);
  QCOMPARE(driver_->text("archivePathEdit"), QString::fromStdString(path));
  QCOMPARE(driver_->text("entryCountLabel"), QString("2"));
  QVERIFY(driver_->control<QCheckBox>("ripperModeBox")->isChecked());
  QCOMPARE(driver_->archiveChooserFolder(), Q(dir.path()));
}

void OpenFromOutsideTest::namedArchiveThatCannotBeOpened() {
  TempDir dir;
  const QString missing = Q(dir.path() / "missing.vox");

  const QStringList boxes =
      WindowDriver::answeringBoxes([&] { driver_->window().openFromOutside({missing}); });

  QCOMPARE(boxes, QStringList{WindowDriver::errorBoxLine("Cannot open file " + missing +
                                                         " (No such file or directory).")});
  QCOMPARE(driver_->rowCount(), 0);
  QVERIFY(driver_->enabled("selectFileButton"));
}

void OpenFromOutsideTest::droppedFirstFileLoads() {
  TempDir dir;
  const std::string first = dir.write("FIRST.VOX", ArchiveBuilder().entry("abc").stop().build());
  const std::string second =
      dir.write("second.hqr", ArchiveBuilder().entry("a").entry("b").stop().build());

  QVERIFY(drop(driver_->window(), {QString::fromStdString(first), QString::fromStdString(second)}));

  QTRY_COMPARE(driver_->text("archivePathEdit"), QString::fromStdString(first));
  // The others are named in the status line.
  QTRY_COMPARE(driver_->text("statusLabel"),
               QString("One archive at a time: second.hqr was not opened"));
  QCOMPARE(driver_->rowCount(), 1);
  QVERIFY(!driver_->control<QCheckBox>("ripperModeBox")->isChecked());
}

// While "Select file" waits in its dialog, a drop is not taken and loads
// nothing, then or later.
void OpenFromOutsideTest::dropDuringCommandIsRefused() {
  TempDir dir;
  const QString path =
      QString::fromStdString(dir.write("FIRST.VOX", ArchiveBuilder().entry("abc").stop().build()));
  bool taken = true;
  DialogScript script;
  script.expect("openArchiveDialog", [&](QWidget* dialog) {
    taken = drop(driver_->window(), {path});
    qobject_cast<QDialog*>(dialog)->reject();
  });

  QCOMPARE(driver_->click("selectFileButton", script), QString());

  QVERIFY(!taken);
  QTest::qWait(50);
  QCOMPARE(driver_->text("archivePathEdit"), QString());
  QCOMPARE(driver_->rowCount(), 0);
}

// The output folder and the open dialog's folder come back in the next run;
// a remembered folder that is gone gives way to the first-run rule.
void OpenFromOutsideTest::foldersAreRememberedBetweenRuns() {
  const QString firstRun = driver_->window().outputFolder();
  auto output = std::make_unique<TempDir>();
  auto archives = std::make_unique<TempDir>();
  const QString archive =
      QString::fromStdString(archives->write("a.hqr", ArchiveBuilder().entry("x").stop().build()));
  DialogScript chooseOutput;
  chooseOutput.expect("outputFolderDialog", typePath(Q(output->path())));
  QCOMPARE(driver_->click("outputFolderButton", chooseOutput), QString());
  QCOMPARE(driver_->selectFile(archive), QString());

  driver_->reopen();

  QCOMPARE(driver_->window().outputFolder(), Q(output->path()) + "/");
  QCOMPARE(driver_->text("outputFolderEdit"), Q(output->path()) + "/");
  QCOMPARE(driver_->archiveChooserFolder(), Q(archives->path()));

  output.reset();
  archives.reset();
  driver_->reopen();

  QCOMPARE(driver_->window().outputFolder(), firstRun);
  QCOMPARE(driver_->archiveChooserFolder() + "/", firstRun);
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::OpenFromOutsideTest)
#include "open_from_outside_test.moc"
