// Measures the window's processor use while "Play selected" waits for a
// 5-second sound and while "Run 1 file" waits 5 seconds for "Stop current".
// Sound goes to SDL's disk driver writing to /dev/null, which plays in real
// time without a sound card. Usage: QT_QPA_PLATFORM=offscreen wait_cpu

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/entry_list_model.h"
#include "app/main_form.h"

namespace {

std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}
std::string Le16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// An archive of one entry: a WAV of the given length in seconds, stored with
// its first byte replaced as voice archives store it.
std::string OneSoundArchive(int seconds) {
  const std::uint32_t rate = 8000, dataSize = rate * 2 * static_cast<std::uint32_t>(seconds);
  std::string wav = "XIFF" + Le32(36 + dataSize) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(1) +
                    Le32(rate) + Le32(rate * 2) + Le16(2) + Le16(16) + "data" + Le32(dataSize) +
                    std::string(dataSize, '\x10');
  const auto size = static_cast<std::uint32_t>(8 + 10 + wav.size());
  return Le32(8) + Le32(size) + Le32(static_cast<std::uint32_t>(wav.size())) +
         Le32(static_cast<std::uint32_t>(wav.size())) + Le16(1) + wav;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename Command>
void Report(const char* label, Command command) {
  QElapsedTimer wall;
  const double cpuBefore = CpuSeconds();
  wall.start();
  command();
  const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const double cpu = CpuSeconds() - cpuBefore;
  std::printf("%-34s wall %.2f s, cpu %.3f s: %.2f %% of one core (goal < 1 %%)\n", label, seconds,
              cpu, 100.0 * cpu / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  QApplication application(argc, argv);
  QTemporaryDir work;
  const QString archive = work.path() + "/WAIT.VOX";
  std::ofstream(archive.toStdString(), std::ios::binary) << OneSoundArchive(5);

  zandrop::TForm1 form;
  form.show();
  form.VoxFile->setText(archive);
  form.LoadEntryList();
  form.ResList->selectionModel()->select(form.Entries->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  zandrop::OutputFolder = work.path() + "/";

  Report("Play selected, 5 s sound", [&] { form.PlaySelected(); });
  QTimer::singleShot(5000, &form, [&] { form.Button6Click(); });
  Report("Run 1 file, 5 s until Stop current", [&] { form.RunSelected(); });
  return 0;
}
