#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zandrop {

inline constexpr std::string_view kVoiceSuffix = ".wav";
inline constexpr std::string_view kDefaultUserExtension = ".___";

// Archives named *.vox (any letter case) hold voice entries; everything
// else, a name without an extension included, is opened in ripper mode.
bool ripperModeForArchive(std::string_view archivePath);

// folder (ending in "/") + archive file name + "_" + number + suffix, the
// suffix taken verbatim. Never fails.
std::string entryFilePath(std::string_view folder, std::string_view archivePath,
                          std::uint16_t entryNumber, std::string_view suffix);

// Throws when a suffix would put the file outside its folder.
void checkSuffix(std::string_view suffix);

}  // namespace zandrop
