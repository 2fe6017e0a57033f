// Saves a picture of the main window with a small archive loaded through
// "Select file" and two of its rows selected, for the documentation.
// Usage: window_screenshot OUTPUT.png   (QT_QPA_PLATFORM=offscreen needs no display)

#include <QApplication>
#include <QPixmap>
#include <QTreeView>
#include <cstdio>

#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshot OUTPUT.png\n");
    return 2;
  }

  zandrop::test::TempDir dir;
  zandrop::test::ArchiveBuilder archive;
  archive.entry(zandrop::test::pattern(5120), 1, 16384)
      .entry(zandrop::test::pattern(733), 0)
      .empty()
      .entry(zandrop::test::pattern(20480), 1, 61440)
      .entry(zandrop::test::pattern(96), 2)
      .entry(zandrop::test::pattern(1500), 0)
      .entry(zandrop::test::pattern(8192), 1, 30000)
      .stop();
  const QString path = QString::fromStdString(dir.write("SOUND.VOX", archive.build()));

  zandrop::test::WindowDriver driver;
  zandrop::test::DialogScript script;
  script.expect("openArchiveDialog", zandrop::test::typePath(path));
  const QString problems = driver.click("selectFileButton", script);
  if (!problems.isEmpty() || driver.rowCount() == 0) {
    std::fprintf(stderr, "the archive did not load: %s\n", qPrintable(problems));
    return 1;
  }
  driver.selectRows({1, 3});
  driver.entryView()->setFocus();
  QApplication::processEvents();

  if (!driver.window().grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
