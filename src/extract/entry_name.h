#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zandrop {

inline constexpr std::string_view kVoiceSuffix = ".wav";
inline constexpr std::string_view kDefaultUserExtension = ".___";

// The part of a path after its last folder separator (the whole path when it
// has none): "/", and on Windows "\" too.
std::string archiveFileName(std::string_view archivePath);

// Archives named *.vox (any letter case) hold voice entries; everything
// else, a name without an extension included, is opened in ripper mode.
bool ripperModeForArchive(std::string_view archivePath);

// folder (ending in "/") + archive file name + "_" + number + suffix, the
// suffix taken verbatim. Never fails.
std::string entryFilePath(std::string_view folder, std::string_view archivePath,
                          std::uint16_t entryNumber, std::string_view suffix);

// Throws when a suffix would put the file outside its folder.
void checkSuffix(std::string_view suffix);

// The folder part of a path with its trailing separator; empty for a bare name.
std::string folderOfPath(std::string_view path);

// A folder path ending in exactly one "/" instead of its trailing separators
// ("/" stays "/", "" is "./").
std::string folderWithSeparator(std::string_view folder);

}  // namespace zandrop
