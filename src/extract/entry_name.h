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

// The number that names an entry's file: N, or N_K for the K-th hidden entry
// after the entry numbered N.
struct EntryNumber {
  std::uint32_t number = 0;
  std::uint32_t hiddenIndex = 0;  // K; 0 for an entry of the table

  EntryNumber(std::uint32_t number = 0, std::uint32_t hiddenIndex = 0) noexcept
      : number(number), hiddenIndex(hiddenIndex) {}
  std::string text() const;
  auto operator<=>(const EntryNumber&) const = default;
};

// folder (ending in "/") + archive file name + "_" + number + suffix, the
// suffix taken verbatim. Never fails.
std::string entryFilePath(std::string_view folder, std::string_view archivePath,
                          const EntryNumber& entryNumber, std::string_view suffix);

// Throws when a suffix would put the file outside its folder.
void checkSuffix(std::string_view suffix);

}  // namespace zandrop
