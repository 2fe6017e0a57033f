#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archive/archive.h"
#include "extract/entry_name.h"

namespace zandrop {

// Where and how one entry is written.
struct ExtractionTarget {
  bool ripperMode = false;
  std::string folder;       // ends with "/"
  std::string archivePath;  // names the files
  std::string suffix;       // ".wav" in voice mode, the user's extension otherwise
  bool unpack = false;      // entries of type 1 and 2 are written as their original bytes

  bool operator==(const ExtractionTarget&) const = default;
};

// Checks the suffix, reads the payload by the mode, names the file and saves
// it. Returns the path written; throws the failure of the first failing step.
// slot, when given, names the entry beside its number in a failure about
// where it lies.
std::string extractEntryFile(Archive& archive, std::int32_t entryOffset, const EntryHeader& header,
                             const EntryNumber& entryNumber, const ExtractionTarget& target,
                             std::optional<std::uint16_t> slot = std::nullopt);

// The suffix of a mode: ".wav" for voice entries, the user's extension otherwise.
std::string modeSuffix(bool ripperMode, const std::string& userExtension);

}  // namespace zandrop
