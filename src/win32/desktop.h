#pragma once

// The desktop's services on Windows: the sound player and the programs
// associated with file types.

#include <string>

#include "session/desktop_services.h"

namespace zandrop::win32 {

// One sound at a time through PlaySoundW: started asynchronously, probed
// without stopping it, stopped at once.
SoundStart startSound(const std::string& path);
bool soundPlaying();
void stopSound();
// Stops whatever plays, so that nothing of ours holds the output device.
void releaseSoundDevice();

// Opens the file with the program associated with its type and returns at
// once; false, and nothing opened, when its type has no program or the
// program cannot be started. Windows shows no box of its own.
bool openWithAssociatedProgram(const std::string& path);
// Shows the folder in the desktop's file manager and returns at once; false
// when it cannot. Windows shows no box of its own.
bool openFolder(const std::string& folder);

// The path of the running program.
std::string runningProgramPath();

}  // namespace zandrop::win32
