// "Play selected", "Stop current" and "Stop all" act on sounds; "Run 1 file"
// hands each selected entry to the desktop's program for its type.

#include "archive/archive.h"
#include "archive/wav_format.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/extract_entry.h"
#include "platform/path.h"
#include "platform/user_folders.h"
#include "session/window_session.h"
#include "session/window_texts.h"

namespace zandrop {

namespace {

// How often a wait looks whether the sound has ended, and whether its flag
// is set; a click on a stop button ends the wait at once in any case.
constexpr int kSoundPollMs = 40;
constexpr int kFlagPollMs = 250;

}  // namespace

namespace {

// Gives the sound device back when a run of sounds ends, whichever way.
class SoundDeviceReleased {
 public:
  explicit SoundDeviceReleased(DesktopServices& desktop) : desktop_(desktop) {}
  ~SoundDeviceReleased() { desktop_.releaseSoundDevice(); }
  SoundDeviceReleased(const SoundDeviceReleased&) = delete;
  SoundDeviceReleased& operator=(const SoundDeviceReleased&) = delete;

 private:
  DesktopServices& desktop_;
};

}  // namespace

void WindowSession::playSelected() {
  if (archivePath_.empty()) return;
  takeOptions();
  view_.showStatus("Playing file...");
  // The sounds are written into a folder of the run's own, readable by the
  // user alone, which goes away with everything in it when the run ends.
  const platform::TemporaryFolder soundFolder;
  stopAllRequested_ = false;
  paintNow();

  Archive archive = openShownArchive();
  if (!listStillMatches(archive)) return;
  const SoundDeviceReleased released(desktop_);
  bool noDevice = false;
  // A row that cannot be played gets a box of its own that names it, and the
  // run goes on with the next row.
  forEachSelectedRow(
      "Playing file: ", 1, [&] { return stopAllRequested_ || noDevice; },
      [&](std::uint32_t row, const ListedEntry& entry) {
        // Played as a WAV file whatever the mode; the mode says how its bytes are read.
        ExtractionTarget target = currentTarget(soundFolder.path());
        target.suffix = kVoiceSuffix;
        std::string path;
        try {
          path = extractEntryFile(archive, entry.offset, entry.header, row, target);
        } catch (const Failure& failure) {
          showError(notPlayedMessage(rowId(row, entry), failure.what()));
          return;
        }
        // The WAV reader, not the player, says what a sound is: a player
        // handed anything else may play noise, or the system's own sound.
        if (!readWavFile(path)) {
          platform::removeFile(path);
          showError(notASoundMessage(rowId(row, entry)));
          return;
        }
        const SoundStart started = desktop_.startSound(path);
        if (started == SoundStart::Playing)
          waitUntil([this] { return !desktop_.soundPlaying(); }, kSoundPollMs);
        desktop_.stopSound();
        platform::removeFile(path);
        noDevice = started == SoundStart::NoDevice;
        if (started == SoundStart::Unplayable) showError(notASoundMessage(rowId(row, entry)));
      });
  view_.showStatus("Done...");
  // Without a device no row can be played: the run ends at the first, and
  // says why once.
  if (noDevice) showError("No sound device: nothing can be played.");
}

void WindowSession::runSelected() {
  writeSelectedRows([this](const std::string& path) {
    stopCurrentRequested_ = false;
    if (!desktop_.openWithAssociatedProgram(path)) {
      // Nothing opened, so there is nothing to wait for: the file is written
      // and the run goes on with the next row.
      showError("No program is associated with the type of the file " + path);
      return;
    }
    // Stop current goes on with the next row, Stop all ends the run.
    view_.showStatus(waitingOnProgramStatus(platform::archiveFileName(path)));
    paintNow();
    waitUntil([this] { return stopCurrentRequested_ || stopAllRequested_; }, kFlagPollMs);
  });
}

void WindowSession::activateSelected() {
  if (ripperMode_)
    runSelected();
  else
    playSelected();
}

}  // namespace zandrop
