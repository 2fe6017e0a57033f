#include "extract/entry_name.h"

#include <algorithm>

#include "archive/failure.h"

namespace zandrop {

std::string archiveFileName(std::string_view archivePath) {
  const auto slash = archivePath.rfind('/');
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
  if (suffix.find('/') != std::string_view::npos) throw suffixLeavesFolder(std::string(suffix));
}

std::string folderOfPath(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string folderWithSeparator(std::string_view folder) {
  if (folder.empty()) return "./";
  std::string result(folder);
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  if (result != "/") result += '/';
  return result;
}

}  // namespace zandrop
