/*
 * Splits paths purely as text, without asking the file system; folderAsPath trims what
 * folderOfPath cuts off, while folderWithSeparator takes its whole argument as a folder.
 */
#include "platform/path.h"

#include "platform/file.h"

namespace zandrop::platform {

std::string archiveFileName(std::string_view path) {
  const auto slash = path.find_last_of(kFolderSeparators);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string folderOfPath(std::string_view path) {
  const auto slash = path.find_last_of(kFolderSeparators);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string folderAsPath(std::string_view path) {
  std::string folder = folderOfPath(path);
  if (folder.empty()) return ".";
  // Stopping at one character keeps a root: "/a" gives "/", which stays, while "x//a" gives "x//"
  // and ends as "x".
  while (folder.size() > 1 && kFolderSeparators.find(folder.back()) != std::string_view::npos) {
#ifdef _WIN32
    // "C:" alone is the drive's current folder, not its root.
    if (folder[folder.size() - 2] == ':') break;
#endif
    folder.pop_back();
  }
  return folder;
}

std::string folderWithSeparator(std::string_view folder) {
  if (folder.empty()) return "./";
  std::string result(folder);
  while (result.size() > 1 && kFolderSeparators.find(result.back()) != std::string_view::npos)
    result.pop_back();
  // Only a lone separator goes without the append: "///" was trimmed to "/" and stays.
  if (result.size() != 1 || kFolderSeparators.find(result[0]) == std::string_view::npos)
    result += kFolderSeparator;
  return result;
}

}  // namespace zandrop::platform
