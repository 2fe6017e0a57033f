// Saves a picture of the main window with a small archive loaded through
// "Select file" and two of its rows selected, for the documentation.
// Usage: window_screenshot OUTPUT.png   (QT_QPA_PLATFORM=offscreen needs no display)

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

#include "app/main_window.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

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

  zandrop::MainWindow form;
  zandrop::Form1 = &form;
  form.show();

  // Answers "Select file" with the archive, or gives up after 10 s.
  QElapsedTimer waited;
  waited.start();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() == form.openArchiveDialog) {
      answer.stop();
      form.openArchiveDialog->selectFile(path);
      static_cast<QDialog*>(form.openArchiveDialog)->accept();  // QFileDialog::accept is protected
    } else if (waited.elapsed() > 10000) {
      answer.stop();
      if (QApplication::activeModalWidget() != nullptr) QApplication::activeModalWidget()->close();
    }
  });
  answer.start(10);
  form.selectFileButton->click();
  if (form.entryView->model()->rowCount() == 0) {
    std::fprintf(stderr, "the archive did not load\n");
    return 1;
  }

  QItemSelectionModel* selection = form.entryView->selectionModel();
  for (int row : {1, 3})
    selection->select(form.entryView->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  form.entryView->setFocus();
  QApplication::processEvents();

  if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
