#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "base/failure.h"
#include "platform/file.h"
#include "platform/user_folders.h"

namespace zandrop::platform {

namespace {

// The template mkdtemp fills in: TMPDIR when it names something, else /tmp.
std::string temporaryFolderTemplate() {
  const char* variable = ::getenv("TMPDIR");
  std::string parent = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  if (!parent.ends_with('/')) parent += '/';
  return parent + "zandrop-XXXXXX";
}

// Removes every entry of the open folder but its folders. unlinkat removes a
// link itself, never the file it leads to.
void removeEntries(int folderFd) {
  // Closing the listing closes folderFd too.
  const auto closeListing = [](DIR* listing) { ::closedir(listing); };
  const std::unique_ptr<DIR, decltype(closeListing)> listing(::fdopendir(folderFd), closeListing);
  if (!listing) {
    ::close(folderFd);
    return;
  }
  while (const dirent* item = ::readdir(listing.get())) {
    struct stat info {};
    if (::fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode)) ::unlinkat(folderFd, item->d_name, 0);
  }
}

}  // namespace

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool isWritableFolder(const std::string& path) {
  // Making a file takes search permission on the folder as well as write.
  return isFolder(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

void removeFile(const std::string& path) noexcept { ::unlink(path.c_str()); }

TemporaryFolder::TemporaryFolder() {
  const std::string pattern = temporaryFolderTemplate();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the folder with mode 0700: only the user reaches into it.
  if (::mkdtemp(name.data()) == nullptr) throw cannotCreateFile(pattern, errno);
  path_ = std::string(name.data()) + '/';
}

TemporaryFolder::~TemporaryFolder() {
  // Without its trailing "/", so that O_NOFOLLOW sees a link put in the
  // folder's place: the files the link leads to are not ours to remove.
  const std::string folder = path_.substr(0, path_.size() - 1);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd >= 0) removeEntries(folderFd);
  ::rmdir(folder.c_str());
}

}  // namespace zandrop::platform
