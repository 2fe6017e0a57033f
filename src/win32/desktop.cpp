#include "win32/desktop.h"

#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "platform/windows_text.h"

namespace zandrop::win32 {

SoundStart startSound(const std::string& path) {
  // With no output device PlaySoundW still succeeds and plays nothing.
  if (waveOutGetNumDevs() == 0) return SoundStart::NoDevice;
  const std::wstring file = platform::wideFromUtf8(path);
  // A file the system cannot play must fail, not play its default sound.
  return PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOWAIT | SND_NODEFAULT)
             ? SoundStart::Playing
             : SoundStart::Unplayable;
}

bool soundPlaying() {
  // A request that must not stop a sound of ours fails while one plays. An
  // empty name, not a null one, which would stop it.
  return !PlaySoundW(L"", nullptr, SND_ASYNC | SND_NOSTOP | SND_NOWAIT);
}

void stopSound() { PlaySoundW(nullptr, nullptr, 0); }

void releaseSoundDevice() {
  // PlaySoundW closes the device once no sound of the process plays.
  PlaySoundW(nullptr, nullptr, 0);
}

bool openWithAssociatedProgram(const std::string& path) {
  const std::wstring file = platform::wideFromUtf8(path);
  // A type without a program would otherwise get a box of the system's own.
  const wchar_t* extension = PathFindExtensionW(file.c_str());
  DWORD length = 0;
  if (*extension == L'\0' || FAILED(AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND,
                                                      extension, L"open", nullptr, &length)))
    return false;
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  execute.lpFile = file.c_str();
  execute.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&execute) != FALSE;
}

namespace {

// The folder as the file manager's command line takes it: a trailing "\"
// would escape the quote that closes it ("C:\dub\" would arrive as
// C:\dub"), so it is dropped, and a drive's root is written "C:\.".
std::wstring folderArgument(const std::string& folder) {
  std::wstring path = platform::wideFromUtf8(folder);
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  if (!path.empty() && path.back() == L':') path += L"\\.";
  return path;
}

}  // namespace

bool openFolder(const std::string& folder) {
  const std::wstring path = folderArgument(folder);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  execute.lpFile = path.c_str();
  execute.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&execute) != FALSE;
}

std::string runningProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) >=
         path.size())
    path.resize(path.size() * 2);
  path.resize(length);
  return platform::utf8FromWide(path);
}

}  // namespace zandrop::win32
