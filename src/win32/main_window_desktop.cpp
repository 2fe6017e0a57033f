// What the session asks of the desktop on Windows: the file choosers and
// boxes, the sound player, the programs associated with file types and
// folders, and the settings.

#include <windows.h>

#include <shlobj.h>

#include "platform/path.h"
#include "platform/windows_text.h"
#include "win32/desktop.h"
#include "win32/main_window.h"
#include "win32/registry_settings.h"

namespace zandrop::win32 {

std::optional<std::string> MainWindow::choose(FileChooser chooser, const std::string& folder,
                                              const std::string& file, const std::string& title) {
  return dialogs_.chooseTitled(window_, chooser, folder, file, title);
}

// The win32:: qualifier is needed in this and the other forwarding members: inside the class the
// bare name finds the member itself, which would then call itself without end.
bool MainWindow::openFolder(const std::string& folder) { return win32::openFolder(folder); }

bool MainWindow::askYesNo(const std::string& title, const std::string& text) {
  return dialogs_.askYesNo(window_, title, text);
}

// The window keeps ownership of the font and lends only its raw handle, together with dpi_, the
// DPI that makeFonts built that font for, so text and measurements in the box share one scale.
std::optional<std::vector<bool>> MainWindow::showPutBackBox(const PutBackBox& box) {
  return dialogs_.showPutBackBox(window_, box, dialogFont_.get(), dpi_);
}

bool MainWindow::openWithAssociatedProgram(const std::string& path) {
  return win32::openWithAssociatedProgram(path);
}

SoundStart MainWindow::startSound(const std::string& path) { return win32::startSound(path); }

bool MainWindow::soundPlaying() { return win32::soundPlaying(); }

void MainWindow::stopSound() { win32::stopSound(); }

void MainWindow::releaseSoundDevice() { win32::releaseSoundDevice(); }

std::string MainWindow::rememberedFolder(RememberedFolder which) {
  return win32::rememberedFolder(which);
}

void MainWindow::rememberFolder(RememberedFolder which, const std::string& folder) {
  win32::rememberFolder(which, folder);
}

bool MainWindow::rememberedUnpack() { return win32::rememberedUnpack(); }

void MainWindow::rememberUnpack(bool unpack) { win32::rememberUnpack(unpack); }

std::string MainWindow::programFolder() { return platform::folderOfPath(runningProgramPath()); }

// Gives the user's profile folder in UTF-8, or an empty string when the shell can't supply it.
std::string MainWindow::homeFolder() {
  PWSTR profile = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &profile)))
    folder = platform::utf8FromWide(profile);
  // The shell allocates the path, and the caller has to free it whether or not the call succeeded;
  // freeing a null pointer does nothing.
  CoTaskMemFree(profile);
  return folder;
}

}  // namespace zandrop::win32
