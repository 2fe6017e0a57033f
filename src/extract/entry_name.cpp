#include "extract/entry_name.h"

#include <algorithm>

#include "archive/failure.h"
#include "platform/file.h"

namespace zandrop {

std::string archiveFileName(std::string_view archivePath) {
  const auto slash = archivePath.find_last_of(platform::kFolderSeparators);
  return std::string(slash == std::string_view::npos ? archivePath : archivePath.substr(slash + 1));
}

bool ripperModeForArchive(std::string_view archivePath) {
  const std::string name = archiveFileName(archivePath);
  const auto dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  // Only ASCII capitals fold; other letters compare as they are.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return extension != ".vox";
}

std::string entryFilePath(std::string_view folder, std::string_view archivePath,
                          std::uint16_t entryNumber, std::string_view suffix) {
  std::string path(folder);
  path += archiveFileName(archivePath);
  path += '_';
  path += std::to_string(entryNumber);
  path += suffix;
  return path;
}

void checkSuffix(std::string_view suffix) {
  const auto leaving = suffix.find_first_of(platform::kCharactersLeavingFolder);
  if (leaving != std::string_view::npos)
    throw suffixLeavesFolder(std::string(suffix), suffix[leaving]);
}

std::string folderOfPath(std::string_view path) {
  const auto slash = path.find_last_of(platform::kFolderSeparators);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string folderWithSeparator(std::string_view folder) {
  if (folder.empty()) return "./";
  std::string result(folder);
  while (result.size() > 1 &&
         platform::kFolderSeparators.find(result.back()) != std::string_view::npos)
    result.pop_back();
  if (result != "/") result += '/';
  return result;
}

}  // namespace zandrop
