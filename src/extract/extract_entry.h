#pragma once

#include <cstdint>
#include <string>

#include "archive/archive.h"

namespace zandrop {

// Where and how one entry is written.
struct ExtractionTarget {
  bool RipperMode = false;
  std::string Folder;       // ends with "/"
  std::string ArchivePath;  // names the files
  std::string Suffix;       // ".wav" in voice mode, the user's extension otherwise
};

// Checks the suffix, reads the payload by the mode, names the file and saves
// it. Returns the path written; throws the failure of the first failing step.
std::string ExtractEntryFile(TArchive& archive, std::int32_t entryOffset,
                             std::int32_t storedSize, std::uint16_t entryNumber,
                             const ExtractionTarget& target);

// The suffix of a mode: ".wav" for voice entries, the user's extension otherwise.
std::string ModeSuffix(bool ripperMode, const std::string& userExtension);

}  // namespace zandrop
