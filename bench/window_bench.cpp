// Times the window against its baselines, alternating each pair round by
// round, and prints medians and ratios:
//  - the entry-list load of ARCHIVE against reading its rows alone (the
//    table walk with every entry's header, then the hidden entries), and
//    whether the list shows every row the archive holds;
//  - "Extract all" of ARCHIVE against zandrop-cli extract of the same archive
//    (when CLI is given), each into a fresh empty folder.
// Usage: window_bench ARCHIVE [ROUNDS [CLI]]   (QT_QPA_PLATFORM=offscreen
// needs no display)

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/entry_list_model.h"
#include "app/main_window.h"
#include "archive/archive.h"
#include "archive/archive_layout.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every row the list is to show, read as the core reads them, and nothing of
// the window.
double timeReadAlone(const std::string& path, int& rows) {
  QElapsedTimer clock;
  clock.start();
  zandrop::Archive archive = zandrop::openArchive(path);
  rows = static_cast<int>(zandrop::listEntries(archive).size());
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// From the moment the path is known to the list painted with all its rows.
double timeWindowLoad(zandrop::MainWindow& form, const QString& path, int& rows) {
  QElapsedTimer clock;
  clock.start();
  form.loadArchive(path);
  QCoreApplication::processEvents();  // lay out and paint the list
  auto* view = form.findChild<QTreeView*>("entryView");
  view->repaint();
  rows = view->model()->rowCount();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Runs one extraction into a fresh empty folder and returns its time.
template <typename Extract>
double timeExtraction(const QString& folder, Extract extract) {
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  QElapsedTimer clock;
  clock.start();
  extract();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void compareExtractAll(zandrop::MainWindow& form, const QString& path, const QString& cli,
                       int rounds) {
  QTemporaryDir work;
  const QString folder = work.path() + "/out";
  form.loadArchive(path);
  const bool ripperMode = form.findChild<QCheckBox*>("ripperModeBox")->isChecked();
  std::vector<double> window, command;
  for (int round = 0; round <= rounds; ++round) {
    const double w = timeExtraction(folder, [&] {
      form.setOutputFolder(folder);
      form.session().extractAll();
    });
    const double c = timeExtraction(folder, [&] {
      QProcess::execute(cli,
                        {"extract", path, "-o", folder, "--mode", ripperMode ? "ripper" : "voice"});
    });
    if (round == 0) continue;
    window.push_back(w);
    command.push_back(c);
  }
  const double windowMs = median(window), commandMs = median(command);
  std::printf("zandrop-cli extract (median)      %.1f ms\n", commandMs);
  std::printf("window Extract all (median)       %.1f ms\n", windowMs);
  std::printf("  ratio window/zandrop-cli        %.2f x   (goal <= 1.2 x)\n", windowMs / commandMs);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE [ROUNDS [CLI]]\n", argv[0]);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

  zandrop::MainWindow form;
  form.show();
  QCoreApplication::processEvents();

  std::vector<double> read, window;
  int archiveRows = 0, windowRows = 0;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the caches
    const double r = timeReadAlone(argv[1], archiveRows);
    const double w = timeWindowLoad(form, path, windowRows);
    if (round == 0) continue;
    read.push_back(r);
    window.push_back(w);
  }
  const double readMs = median(read), windowMs = median(window);
  // A list that leaves rows out is quick for the wrong reason: say so, and
  // let the caller's report go on.
  std::printf("rows in the archive               %d\n", archiveRows);
  std::printf("rows the list shows               %d%s\n", windowRows,
              windowRows == archiveRows ? "" : "   MISSED: not every row is shown");
  std::printf("reading the rows alone (median)   %.1f ms\n", readMs);
  std::printf("window load to list shown         %.1f ms   (goal < 100 ms)  %s\n", windowMs,
              windowMs < 100 ? "ok" : "MISSED");
  // Reading rows the list leaves out is no part of its load.
  if (windowRows == archiveRows)
    std::printf("  the list's part (load - read)   %.1f ms\n", windowMs - readMs);
  if (argc > 3) compareExtractAll(form, path, QString::fromLocal8Bit(argv[3]), rounds);
  return 0;
}
