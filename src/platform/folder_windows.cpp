/*
 * Walks a folder with a wildcard search and deletes the old files it finds, comparing ages in
 * file-time ticks.
 */
#include <windows.h>

#include "platform/folder.h"
#include "platform/windows_text.h"

namespace zandrop::platform {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;  // file times count 100 ns

std::int64_t ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

}  // namespace

void removeOldFiles(const std::string& folder,
                    const std::function<bool(std::string_view name)>& chosen,
                    std::int64_t minimumAge) {
  // The wildcard, and later each name, is appended as is, so a folder that is not empty must end
  // in a separator.
  const std::wstring pattern = wideFromUtf8((folder.empty() ? std::string("./") : folder) + "*");
  WIN32_FIND_DATAW item{};
  const HANDLE listing = ::FindFirstFileW(pattern.c_str(), &item);
  if (listing == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  do {
    // In a do-while loop, continue still runs the FindNextFileW() condition.
    if (item.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const std::string name = utf8FromWide(item.cFileName);
    if (!chosen(name)) continue;
    // A minimumAge of 60 keeps files up to 600,000,000 ticks old.
    if (ticks(now) - ticks(item.ftLastWriteTime) <= minimumAge * kTicksPerSecond) continue;
    ::DeleteFileW(wideFromUtf8(folder + name).c_str());
  } while (::FindNextFileW(listing, &item));
  ::FindClose(listing);
}

}  // namespace zandrop::platform
