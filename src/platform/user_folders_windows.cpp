#include <windows.h>

#include <atomic>

#include "base/failure.h"
#include "platform/file.h"
#include "platform/user_folders.h"
#include "platform/windows_text.h"

namespace zandrop::platform {

namespace {

// Tries this many names before giving up: a name is taken only when a
// process of the same id left it behind.
constexpr int kNameAttempts = 1000;

// Numbers the names this process makes, so that no two of them meet.
std::atomic<unsigned long> nextSerial{0};

DWORD attributesOf(const std::wstring& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
}

std::string withSeparator(const std::string& folder) {
  return folder.ends_with('\\') || folder.ends_with('/') ? folder : folder + '\\';
}

std::string uniqueName(const char* prefix) {
  return prefix + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(nextSerial++);
}

// Whether a link leads to a file: the attributes are those of the link itself.
bool leadsSomewhere(const std::wstring& link) {
  const HANDLE target =
      ::CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target != INVALID_HANDLE_VALUE) {
    ::CloseHandle(target);
    return true;
  }
  const DWORD error = ::GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// Whether a new file can be made in the folder, by making one that goes
// again when its handle closes: the attributes tell nothing of the folder's
// access rules.
bool takesProbeFile(const std::string& folder) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::wstring probe = wideFromUtf8(withSeparator(folder) + uniqueName(".zandrop-probe-"));
    const HANDLE file =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return true;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

std::string systemTemporaryFolder() {
  // The path, with its separator, is at most MAX_PATH + 1 characters long.
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
  if (length == 0 || length > MAX_PATH + 1)
    throw cannotCreateFile(uniqueName("zandrop-"), errnoFromWindows(::GetLastError()));
  return withSeparator(utf8FromWide(std::wstring_view(buffer, length)));
}

// Deletes every file of folder, a link itself rather than what it leads to;
// the user may have made one read-only, which DeleteFileW refuses.
void removeFiles(const std::string& folder) {
  WIN32_FIND_DATAW item{};
  const HANDLE listing = ::FindFirstFileW(wideFromUtf8(folder + "*").c_str(), &item);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring file = wideFromUtf8(folder + utf8FromWide(item.cFileName));
    if ((item.dwFileAttributes & FILE_ATTRIBUTE_READONLY) &&
        !(item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      ::SetFileAttributesW(file.c_str(), item.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
    ::DeleteFileW(file.c_str());
  } while (::FindNextFileW(listing, &item));
  ::FindClose(listing);
}

}  // namespace

bool pathExists(const std::string& path) {
  const std::wstring widePath = wideFromUtf8(path);
  const DWORD attributes = attributesOf(widePath);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) || leadsSomewhere(widePath);
}

bool isWritableFolder(const std::string& path) { return isFolder(path) && takesProbeFile(path); }

void removeFile(const std::string& path) noexcept {
  const std::wstring widePath = wideFromUtf8(path);
  if (!widePath.empty()) ::DeleteFileW(widePath.c_str());
}

TemporaryFolder::TemporaryFolder() {
  const std::string parent = systemTemporaryFolder();
  // The folder takes the access rules of the user's temporary folder.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string folder = parent + uniqueName("zandrop-");
    if (::CreateDirectoryW(wideFromUtf8(folder).c_str(), nullptr)) {
      path_ = folder + '\\';
      return;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS || attempt + 1 == kNameAttempts)
      throw cannotCreateFile(folder, errnoFromWindows(error));
  }
}

TemporaryFolder::~TemporaryFolder() {
  removeFiles(path_);
  ::RemoveDirectoryW(wideFromUtf8(path_).c_str());
}

}  // namespace zandrop::platform
