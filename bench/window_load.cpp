// Times the window's entry-list load of an archive against the table walk
// alone, alternating the two, and prints medians and their ratio.
// Usage: window_load_bench ARCHIVE [ROUNDS]   (runs on any Qt platform;
// QT_QPA_PLATFORM=offscreen needs no display)

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/entry_list_model.h"
#include "app/main_form.h"
#include "archive/archive.h"
#include "archive/table_walk.h"

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The walk with the header reads the list needs, and nothing of the window.
double TimeWalkAlone(const std::string& path, int& rows) {
  QElapsedTimer clock;
  clock.start();
  zandrop::TArchive archive = zandrop::OpenArchive(path);
  std::vector<zandrop::EntryHeader> headers;
  zandrop::TableWalkSteps steps;
  steps.OnEntry = [&](std::uint16_t, std::int32_t offset) {
    headers.push_back(zandrop::ReadEntryHeader(archive, offset));
  };
  zandrop::WalkOffsetTable(archive, steps);
  rows = static_cast<int>(headers.size());
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// From the moment the path is known to the list painted with all its rows.
double TimeWindowLoad(zandrop::TForm1& form, const QString& path, int& rows) {
  QElapsedTimer clock;
  clock.start();
  form.VoxFile->setText(path);
  form.LoadEntryList();
  QCoreApplication::processEvents();  // lay out and paint the list
  form.ResList->repaint();
  rows = form.Entries->rowCount();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE [ROUNDS]\n", argv[0]);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

  zandrop::TForm1 form;
  form.show();
  QCoreApplication::processEvents();

  std::vector<double> walk, window;
  int walkRows = 0, windowRows = 0;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the caches
    const double w = TimeWalkAlone(argv[1], walkRows);
    const double f = TimeWindowLoad(form, path, windowRows);
    if (round == 0) continue;
    walk.push_back(w);
    window.push_back(f);
  }
  if (walkRows != windowRows) {
    std::fprintf(stderr, "row counts differ: walk %d, window %d\n", walkRows, windowRows);
    return 1;
  }
  const double walkMs = Median(walk), windowMs = Median(window);
  std::printf("rows                              %d\n", windowRows);
  std::printf("table walk alone (median)         %.1f ms\n", walkMs);
  std::printf("window load to list shown         %.1f ms   (goal < 250 ms, aim 100 ms)\n", windowMs);
  std::printf("  ratio window/walk               %.2f x\n", windowMs / walkMs);
  return 0;
}
