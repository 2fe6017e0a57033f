// Measures the window's processor use while "Play selected" waits for a
// 5-second sound and while "Run 1 file" waits 5 seconds for "Stop current".
// Sound goes to SDL's disk driver writing to /dev/null, which plays in real
// time without a sound card. Run 1 file hands its WAV to the desktop, which
// needs an X server: the program installs a desktop program for WAV files
// that does nothing. Usage: xvfb-run -a wait_cpu (or QT_QPA_PLATFORM=offscreen
// wait_cpu, where Run 1 file reports that nothing can open the file and is
// not measured).

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/entry_list_model.h"
#include "app/main_window.h"

namespace {

std::string le32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}
std::string le16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// An archive of one entry: a WAV of the given length in seconds, stored with
// its first byte replaced as voice archives store it.
std::string oneSoundArchive(int seconds) {
  const std::uint32_t rate = 8000, dataSize = rate * 2 * static_cast<std::uint32_t>(seconds);
  std::string wav = "XIFF" + le32(36 + dataSize) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                    le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(dataSize) +
                    std::string(dataSize, '\x10');
  const auto size = static_cast<std::uint32_t>(8 + 10 + wav.size());
  return le32(8) + le32(size) + le32(static_cast<std::uint32_t>(wav.size())) +
         le32(static_cast<std::uint32_t>(wav.size())) + le16(1) + wav;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename Command>
void report(const char* label, Command command) {
  QElapsedTimer wall;
  const double cpuBefore = cpuSeconds();
  wall.start();
  command();
  const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const double cpu = cpuSeconds() - cpuBefore;
  std::printf("%-34s wall %.2f s, cpu %.3f s: %.2f %% of one core (goal < 1 %%)\n", label, seconds,
              cpu, 100.0 * cpu / seconds);
}

// A desktop whose program for WAV files does nothing and ends at once.
void installWavProgram(const QString& root) {
  QDir().mkpath(root + "/data/applications");
  QDir().mkpath(root + "/config");
  std::ofstream((root + "/data/applications/wait-cpu.desktop").toStdString())
      << "[Desktop Entry]\nType=Application\nName=wait_cpu\nExec=true %f\n"
         "MimeType=audio/x-wav;audio/wav;\n";
  std::ofstream((root + "/config/mimeapps.list").toStdString())
      << "[Default Applications]\naudio/x-wav=wait-cpu.desktop\naudio/wav=wait-cpu.desktop\n";
  setenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit().constData(), 1);
  setenv("XDG_CURRENT_DESKTOP", "X-Generic", 1);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  QTemporaryDir desktop;
  installWavProgram(desktop.path());
  QApplication application(argc, argv);
  QTemporaryDir work;
  const QString archive = work.path() + "/WAIT.VOX";
  std::ofstream(archive.toStdString(), std::ios::binary) << oneSoundArchive(5);

  zandrop::MainWindow form;
  form.show();
  form.loadArchive(archive);
  auto* view = form.findChild<QTreeView*>("entryView");
  view->selectionModel()->select(view->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  form.setOutputFolder(work.path());

  report("Play selected, 5 s sound", [&] { form.session().playSelected(); });
  QTimer::singleShot(5000, &form, [&] { form.session().stopCurrent(); });
  // Where the desktop cannot open the file the run says so in a box: that
  // box is answered, and the run has not waited.
  bool noProgram = false;
  QTimer answerBox;
  QObject::connect(&answerBox, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      noProgram = true;
      box->accept();
    }
  });
  answerBox.start(50);
  report("Run 1 file, 5 s until Stop current", [&] { form.session().runSelected(); });
  if (noProgram) std::printf("  (not measured: nothing could open the file on this platform)\n");
  return 0;
}
