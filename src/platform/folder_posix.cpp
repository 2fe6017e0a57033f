/*
 * Deletes old files through the descriptor of the opened folder, so names are looked up in that
 * same folder even if its path is renamed meanwhile.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>

#include "platform/folder.h"

namespace zandrop::platform {

void removeOldFiles(const std::string& folder,
                    const std::function<bool(std::string_view name)>& chosen,
                    std::int64_t minimumAge) {
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  // Closing the listing closes folderFd too.
  const auto closeListing = [](DIR* listing) { ::closedir(listing); };
  const std::unique_ptr<DIR, decltype(closeListing)> dir(::fdopendir(folderFd), closeListing);
  // fdopendir() takes over folderFd only when it succeeds.
  if (!dir) {
    ::close(folderFd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* item = ::readdir(dir.get())) {
    if (!chosen(item->d_name)) continue;
    struct stat info {};
    if (::fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A file exactly minimumAge seconds old stays, as does one dated in the future when minimumAge
    // is not negative.
    if (!S_ISREG(info.st_mode) || now - info.st_mtime <= minimumAge) continue;
    ::unlinkat(folderFd, item->d_name, 0);
  }
}

}  // namespace zandrop::platform
