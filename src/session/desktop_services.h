#pragma once

// What the desktop provides to the session, apart from what a window draws:
// the file choosers, the sound player, opening a file with its program, and
// the settings kept between runs. Paths are in the file system's encoding.

#include <optional>
#include <string>

#include "session/file_choosers.h"

namespace zandrop {

// What became of a sound handed to the player.
enum class SoundStart {
  Playing,     // it plays while the caller goes on
  Unplayable,  // the file is no sound the player can play: nothing plays
  NoDevice     // no output device can be opened: nothing can be played
};

// The folders the user chose, kept between runs.
enum class RememberedFolder { Output, Archive };

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // Asks the user for a file or folder with the chooser's title and filters,
  // opening in folder with file offered (either may be empty); nothing when
  // the user cancels.
  // title, when not empty, is shown instead of the chooser's own.
  virtual std::optional<std::string> choose(FileChooser chooser, const std::string& folder,
                                            const std::string& file,
                                            const std::string& title = {}) = 0;

  // Opens the file with the program the desktop associates with its type;
  // false, and nothing opened, when there is none.
  virtual bool openWithAssociatedProgram(const std::string& path) = 0;
  // Shows the folder in the desktop's file manager; false when it cannot.
  virtual bool openFolder(const std::string& folder) = 0;

  // One sound at a time, played while the caller goes on.
  virtual SoundStart startSound(const std::string& path) = 0;
  virtual bool soundPlaying() = 0;
  virtual void stopSound() = 0;
  // Gives the output device back once a run has played its sounds; the next
  // sound opens it again.
  virtual void releaseSoundDevice() = 0;

  // The folder chosen last time; empty when none was.
  virtual std::string rememberedFolder(RememberedFolder which) = 0;
  virtual void rememberFolder(RememberedFolder which, const std::string& folder) = 0;
  // Whether Unpack was set when the user last changed it; false when never.
  virtual bool rememberedUnpack() = 0;
  virtual void rememberUnpack(bool unpack) = 0;

  // The folder of the running program, and the user's home folder.
  virtual std::string programFolder() = 0;
  virtual std::string homeFolder() = 0;
};

}  // namespace zandrop
