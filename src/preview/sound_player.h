#pragma once

#include <string>

#include "session/desktop_services.h"

namespace zandrop {

// The program's sound player: one sound at a time, played by the sound
// library on its own, so the caller goes on while it plays.

// Starts the WAV file at path, ending any sound that still plays; returns at
// once. A file that cannot be loaded, or a machine without a usable output
// device, plays nothing, and the result says which.
SoundStart startSound(const std::string& path);

// True while a sound of the program still plays, the device's buffer included.
bool soundPlaying();

// Ends the sound at once; nothing happens when none plays.
void stopSound();

// Releases the audio device; the program calls it once, at its end.
void closeSoundDevice();

}  // namespace zandrop
