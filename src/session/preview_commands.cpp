// "Play selected", "Stop current" and "Stop all" act on sounds; "Run 1 file"
// hands each selected entry to the desktop's program for its type.

#include "archive/archive.h"
#include "extract/entry_name.h"
#include "extract/extract_entry.h"
#include "platform/user_folders.h"
#include "session/window_session.h"

namespace zandrop {

namespace {

// How often a wait looks whether the sound has ended, and whether its flag
// is set; a click on a stop button ends the wait at once in any case.
constexpr int kSoundPollMs = 40;
constexpr int kFlagPollMs = 250;

}  // namespace

void WindowSession::playSelected() {
  if (archivePath_.empty()) return;
  view_.showStatus("Playing file...");
  // The sounds are written into a folder of the run's own, readable by the
  // user alone, which goes away with everything in it when the run ends.
  const platform::TemporaryFolder soundFolder;
  stopAllRequested_ = false;
  paintNow();

  Archive archive = openShownArchive();
  if (!listStillMatches(archive)) return;
  bool noDevice = false;
  // A row that cannot be played is passed by without a message, as a sound
  // the player cannot load is: it is a preview, and no file the user keeps
  // goes missing.
  forEachSelectedRow(
      "Playing file: ", 1, [&] { return stopAllRequested_ || noDevice; },
      [&](std::uint32_t row, const ListedEntry& entry) {
        // Played as a WAV file whatever the mode; the mode says how its bytes are read.
        ExtractionTarget target = currentTarget(soundFolder.path());
        target.suffix = kVoiceSuffix;
        const std::string path =
            extractEntryFile(archive, entry.offset, entry.header, row, target);
        const SoundStart started = view_.startSound(path);
        if (started == SoundStart::Playing)
          waitUntil([this] { return !view_.soundPlaying(); }, kSoundPollMs);
        view_.stopSound();
        platform::removeFile(path);
        noDevice = started == SoundStart::NoDevice;
      });
  view_.showStatus("Done...");
  // Without a device no row can be played: the run ends at the first, and
  // says why once.
  if (noDevice) showError("No sound device: nothing can be played.");
}

void WindowSession::runSelected() {
  writeSelectedRows([this](const std::string& path) {
    stopCurrentRequested_ = false;
    if (!view_.openWithAssociatedProgram(path)) {
      // Nothing opened, so there is nothing to wait for: the file is written
      // and the run goes on with the next row.
      showError("No program is associated with the type of the file " + path);
      return;
    }
    waitUntil([this] { return stopCurrentRequested_; }, kFlagPollMs);
  });
}

void WindowSession::activateSelected() {
  if (ripperMode_)
    runSelected();
  else
    playSelected();
}

}  // namespace zandrop
