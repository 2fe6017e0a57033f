#include <windows.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "base/failure.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "platform/temporary_name.h"
#include "platform/windows_names.h"
#include "platform/windows_text.h"

namespace zandrop {

namespace {

std::string nextTempName() {
  static std::atomic<unsigned long> counter{0};
  return platform::temporaryFileName(counter++);
}

int lastError() { return platform::errnoFromWindows(::GetLastError()); }

// A file in the way that the user could not overwrite in place is kept:
// replacing it by rename would bypass its protection. Returns why it is
// kept, 0 when it may be replaced.
int whyKept(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
  return 0;
}

// Why a rename over path failed: Windows says "access denied" also when
// another program holds the file open, which is worth telling apart.
int whyNotReplaced(const std::wstring& path, DWORD error) {
  if (error == ERROR_ACCESS_DENIED) {
    const HANDLE probe = ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION)
      return kInUseByAnotherProgram;
    if (probe != INVALID_HANDLE_VALUE) ::CloseHandle(probe);
  }
  return platform::errnoFromWindows(error);
}

}  // namespace

namespace platform {

bool namelessFilesWorkIn(const std::string&) {
  // Every file on Windows is created under a name.
  return false;
}

}  // namespace platform

OutputFile::OutputFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
  // A name Windows would shorten, or take for a device, is refused before
  // anything is created, so that no file lands elsewhere.
  if (platform::windowsRefusesName(platform::archiveFileName(finalPath_)) ||
      platform::wideFromUtf8(finalPath_).empty())
    throw cannotCreateFile(finalPath_, kNameNotAllowed);

  const std::string folder = platform::folderOfPath(finalPath_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath_ = folder + nextTempName();
    file_ = platform::File(::CreateFileW(platform::wideFromUtf8(tempPath_).c_str(), GENERIC_WRITE,
                                         0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file_.isOpen()) return;
    if (::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  const int error = lastError();
  tempPath_.clear();
  throw cannotCreateFile(finalPath_, error);
}

OutputFile::~OutputFile() {
  file_.close();
  if (!tempPath_.empty()) ::DeleteFileW(platform::wideFromUtf8(tempPath_).c_str());
}

void OutputFile::keepAccessOf(const platform::File&) {
  // A file on Windows takes its permissions from its folder, as the file it
  // replaces did, and has no permission bits to copy.
}

void OutputFile::commit() {
  closeFile();
  const std::wstring from = platform::wideFromUtf8(tempPath_);
  const std::wstring to = platform::wideFromUtf8(finalPath_);
  // Most names are new: taking a free name needs no look at it first. An
  // existing file is replaced by rename, so it is never seen half written.
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
      throw cannotCreateFile(finalPath_, platform::errnoFromWindows(error));
    if (const int kept = whyKept(to)) throw cannotCreateFile(finalPath_, kept);
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      throw cannotCreateFile(finalPath_, whyNotReplaced(to, ::GetLastError()));
  }
  tempPath_.clear();
}

}  // namespace zandrop
