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
#include "app/main_form.h"
#include "archive/archive.h"
#include "archive/failure.h"
#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/save.h"
#include "preview/shell_open.h"
#include "preview/sound_player.h"

namespace zandrop {

namespace {

// How often a wait looks whether the sound has ended, and whether its flag
// is set; a click on a stop button ends the wait at once in any case.
constexpr int kSoundPollMs = 40;
constexpr int kFlagPollMs = 250;
constexpr int kShowCommand = 5;  // show the opened file's window normally

std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void TForm1::WaitUntil(const std::function<bool()>& done, int pollMs) {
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

void TForm1::EndWait() {
  if (waitLoop_ != nullptr) waitLoop_->quit();
}

void TForm1::Button5Click() {
  RunCommand([this] { PlaySelected(); });
}

void TForm1::Button6Click() {
  StopSound();
  StopCurrentRequested = true;
  EndWait();
}

void TForm1::Button7Click() {
  StopSound();
  StopAllRequested = true;
  EndWait();
}

void TForm1::PlaySelected() {
  if (VoxFile->text().isEmpty()) return;
  SetStatus("Playing file...");
  // The sounds are written into a folder of the run's own, readable by the
  // user alone, which goes away with everything in it when the run ends.
  const QTemporaryDir soundFolder(QDir::tempPath() + "/zandrop-XXXXXX");
  if (!soundFolder.isValid()) throw CannotCreateFile(FileSystemPath(soundFolder.path()));
  const std::string folder = FolderWithSeparator(FileSystemPath(soundFolder.path()));
  StopAllRequested = false;
  PaintNow();

  TArchive archive = OpenArchive(FileSystemPath(VoxFile->text()));
  ForEachSelectedRow("Playing file: ", 1, [] { return StopAllRequested; },
                     [&](std::uint16_t row, std::int32_t entryOffset, std::int32_t storedSize) {
    const TEntryPayload payload = ReadEntryPayload(archive, entryOffset, storedSize, def->isChecked());
    const std::string path = EntryFilePath(folder, FileSystemPath(VoxFile->text()), row, kVoiceSuffix);
    SaveEntryFile(archive, payload, path);
    StartSound(path);
    WaitUntil([] { return !SoundPlaying(); }, kSoundPollMs);
    StopSound();
    ::unlink(path.c_str());
  });
  SetStatus("Done...");
}

void TForm1::Button8Click() {
  RunCommand([this] { RunSelected(); });
}

void TForm1::RunSelected() {
  WriteSelectedRows([this](const QString& path) {
    StopCurrentRequested = false;
    OpenWithAssociatedProgram(path, QString(), QString(), kShowCommand);
    WaitUntil([] { return StopCurrentRequested; }, kFlagPollMs);
  });
}

}  // namespace zandrop
