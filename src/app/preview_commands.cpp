// "Play selected", "Stop current", "Stop all" and "Run 1 file".

#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "app/entry_list_model.h"
#include "app/error_box.h"
#include "app/file_system_path.h"
#include "app/main_window.h"
#include "archive/archive.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/extract_entry.h"
#include "preview/shell_open.h"
#include "preview/sound_player.h"

namespace zandrop {

namespace {

// How often a wait looks whether the sound has ended, and whether its flag
// is set; a click on a stop button ends the wait at once in any case.
constexpr int kSoundPollMs = 40;
constexpr int kFlagPollMs = 250;
constexpr int kShowCommand = 5;  // show the opened file's window normally

}  // namespace

void MainWindow::waitUntil(const std::function<bool()>& done, int pollMs) {
  // Sleeps in the event loop: input is handled at once, and the program
  // uses next to no processor time while it waits.
  while (!done()) {
    QEventLoop loop;
    waitLoop_ = &loop;
    QTimer::singleShot(pollMs, &loop, &QEventLoop::quit);
    loop.exec();
    waitLoop_ = nullptr;
  }
}

void MainWindow::endWait() {
  if (waitLoop_ != nullptr) waitLoop_->quit();
}

void MainWindow::stopCurrent() {
  stopSound();
  stopCurrentRequested_ = true;
  endWait();
}

void MainWindow::stopAll() {
  stopSound();
  stopAllRequested_ = true;
  endWait();
}

void MainWindow::playSelected() {
  if (ui_.archivePathEdit->text().isEmpty()) return;
  setStatus("Playing file...");
  // The sounds are written into a folder of the run's own, readable by the
  // user alone, which goes away with everything in it when the run ends.
  const QTemporaryDir soundFolder(QDir::tempPath() + "/zandrop-XXXXXX");
  if (!soundFolder.isValid()) throw cannotCreateFile(fileSystemPath(soundFolder.path()));
  stopAllRequested_ = false;
  paintNow();

  Archive archive = openShownArchive();
  // A row that cannot be played is passed by without a message, as a sound
  // the player cannot load is: it is a preview, and no file the user keeps
  // goes missing.
  forEachSelectedRow(
      "Playing file: ", 1, [this] { return stopAllRequested_; },
      [&](std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize) {
        // Played as a WAV file whatever the mode; the mode says how its bytes are read.
        ExtractionTarget target = currentTarget(soundFolder.path() + "/");
        target.suffix = kVoiceSuffix;
        const std::string path = extractEntryFile(archive, entryOffset, storedSize, row, target);
        startSound(path);
        waitUntil([] { return !soundPlaying(); }, kSoundPollMs);
        stopSound();
        ::unlink(path.c_str());
      });
  setStatus("Done...");
}

void MainWindow::runSelected() {
  writeSelectedRows([this](const QString& path) {
    stopCurrentRequested_ = false;
    if (!openWithAssociatedProgram(path, QString(), QString(), kShowCommand)) {
      // Nothing opened, so there is nothing to wait for: the file is written
      // and the run goes on with the next row.
      showErrorBox(this, "No program is associated with the type of the file " + path);
      return;
    }
    waitUntil([this] { return stopCurrentRequested_; }, kFlagPollMs);
  });
}

void MainWindow::activateSelected() {
  if (ui_.ripperModeBox->isChecked())
    runSelected();
  else
    playSelected();
}

}  // namespace zandrop
