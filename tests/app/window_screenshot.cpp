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

#include "app/main_form.h"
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
  archive.Entry(zandrop::test::Pattern(5120), 1, 16384)
      .Entry(zandrop::test::Pattern(733), 0)
      .Empty()
      .Entry(zandrop::test::Pattern(20480), 1, 61440)
      .Entry(zandrop::test::Pattern(96), 2)
      .Entry(zandrop::test::Pattern(1500), 0)
      .Entry(zandrop::test::Pattern(8192), 1, 30000)
      .Stop();
  const QString path = QString::fromStdString(dir.Write("SOUND.VOX", archive.Build()));

  zandrop::TForm1 form;
  zandrop::Form1 = &form;
  form.show();

  // Answers "Select file" with the archive, or gives up after 10 s.
  QElapsedTimer waited;
  waited.start();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() == form.OpenVOX) {
      answer.stop();
      form.OpenVOX->selectFile(path);
      static_cast<QDialog*>(form.OpenVOX)->accept();  // QFileDialog::accept is protected
    } else if (waited.elapsed() > 10000) {
      answer.stop();
      if (QApplication::activeModalWidget() != nullptr) QApplication::activeModalWidget()->close();
    }
  });
  answer.start(10);
  form.Button1->click();
  if (form.ResList->model()->rowCount() == 0) {
    std::fprintf(stderr, "the archive did not load\n");
    return 1;
  }

  QItemSelectionModel* selection = form.ResList->selectionModel();
  for (int row : {1, 3})
    selection->select(form.ResList->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  form.ResList->setFocus();
  QApplication::processEvents();

  if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
