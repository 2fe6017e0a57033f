// "Select output path": the folder chosen in the real dialog, opened or typed.

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/error_box.h"
#include "archive/archive.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace zandrop::test {
// Drives the output folder button through the window and answers the dialog it opens from a
// script. Qt Test calls init and cleanup around each test function and each data row, so a choice
// made in one row reaches the next only through what the window itself stores. Each test compares
// three things: the folder the dialog opened at, the folder the window holds, and the text in its
// edit field.
class OutputFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { dropOffscreenPlatformWarnings(); }
  void init() { driver_ = std::make_unique<WindowDriver>(); }
  void cleanup() { driver_.reset(); }

  void outputFolder_data();
  void outputFolder();
  void cancelledOutputFolderKeepsFolder();

 private:
  std::unique_ptr<WindowDriver> driver_;
};

void OutputFolderTest::outputFolder_data() {
  // How the folder is chosen: "open" opens it in the dialog and presses OK
  // with nothing typed; "type" types its path into the name field. DIR
  // stands for a fresh folder.
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QString>("expected");
  QTest::newRow("open folder") << "open"
                               << "DIR"
                               << "DIR/";
  QTest::newRow("type folder") << "type"
                               << "DIR"
                               << "DIR/";
  // With DIR at /tmp/x, typing /tmp/x// must give /tmp/x/, one separator at the end whatever was
  // typed.
  QTest::newRow("type folder with slashes") << "type"
                                            << "DIR//"
                                            << "DIR/";
  // Root already ends in its separator, so adding one blindly would give // and fail here.
  QTest::newRow("open root") << "open"
                             << "/"
                             << "/";
  QTest::newRow("type root") << "type"
                             << "/"
                             << "/";
}

void OutputFolderTest::outputFolder() {
  QFETCH(QString, how);
  QFETCH(QString, choice);
  QFETCH(QString, expected);
  TempDir dir;
  // The root rows contain no DIR and pass through both replacements unchanged.
  choice.replace("DIR", Q(dir.path()));
  expected.replace("DIR", Q(dir.path()));
  // Read before the click, because accepting the dialog changes it.
  const QString before = driver_->window().outputFolder();

  QString openedAt;
  DialogScript script;
  // The step captures locals by reference, so they must outlive the click that runs it.
  script.expect("outputFolderDialog", [&](QWidget* dialog) {
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    openedAt = shownFolder(fileDialog);
    if (how == "open") {
      fileDialog->setDirectory(choice);
      static_cast<QDialog*>(fileDialog)->accept();  // QFileDialog::accept is protected
    } else {
      typePath(choice)(dialog);
    }
  });
  QCOMPARE(driver_->click("outputFolderButton", script), QString());

  // cleanPath drops the separator at the end, which the dialog's folder lacks; root stays as it
  // is.
  QCOMPARE(openedAt, QDir::cleanPath(before));
  QCOMPARE(driver_->window().outputFolder(), expected);
  QCOMPARE(driver_->text("outputFolderEdit"), expected);
}

// A folder is chosen first, so keeping it can be told apart from falling back to the starting
// folder.
void OutputFolderTest::cancelledOutputFolderKeepsFolder() {
  TempDir dir;
  const QString chosen = Q(dir.path());
  DialogScript choose;
  choose.expect("outputFolderDialog", typePath(chosen));
  QCOMPARE(driver_->click("outputFolderButton", choose), QString());
  QCOMPARE(driver_->window().outputFolder(), chosen + "/");

  QString openedAt;
  DialogScript cancel;
  cancel.expect("outputFolderDialog", [&](QWidget* dialog) {
    openedAt = shownFolder(qobject_cast<QFileDialog*>(dialog));
    qobject_cast<QDialog*>(dialog)->reject();
  });
  QCOMPARE(driver_->click("outputFolderButton", cancel), QString());

  QCOMPARE(openedAt, chosen);
  QCOMPARE(driver_->window().outputFolder(), chosen + "/");
  QCOMPARE(driver_->text("outputFolderEdit"), chosen + "/");
}

}  // namespace zandrop::test

QTEST_MAIN(zandrop::test::OutputFolderTest)
#include "output_folder_test.moc"
