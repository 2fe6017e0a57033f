/*
 * Derives what the extraction needs from names: the mode from the archive's extension, and an
 * entry's file path from folder, archive name, number and suffix. entryFilePath() does not check
 * the suffix, so checkSuffix() has to be called before its path is used.
 */
#include "extract/entry_name.h"

#include <algorithm>

#include "base/failure.h"
#include "platform/file.h"
#include "platform/path.h"

namespace zandrop {

bool ripperModeForArchive(std::string_view archivePath) {
  const std::string name = platform::archiveFileName(archivePath);
  // The last dot counts: "a.b.VOX" gives ".vox" and so false, while a name without a dot gives an
  // empty extension and so true.
  const auto dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  // Only ASCII capitals fold; other letters compare as they are.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return extension != ".vox";
}

std::string EntryNumber::text() const {
  std::string text = std::to_string(number);
  // Number 12 with hidden index 3 gives "12_3"; index 0 gives plain "12".
  if (hiddenIndex != 0) text += "_" + std::to_string(hiddenIndex);
  return text;
}

std::string entryFilePath(std::string_view folder, std::string_view archivePath,
                          const EntryNumber& entryNumber, std::string_view suffix) {
  std::string path(folder);
  path += platform::archiveFileName(archivePath);
  path += '_';
  path += entryNumber.text();
  path += suffix;
  return path;
}

void checkSuffix(std::string_view suffix) {
  const auto leaving = suffix.find_first_of(platform::kCharactersLeavingFolder);
  if (leaving != std::string_view::npos)
    throw suffixLeavesFolder(std::string(suffix), suffix[leaving]);
}

}  // namespace zandrop
