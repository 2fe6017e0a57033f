#pragma once

// A manifest describes the files an extraction wrote, so that pack can put
// them back at their slots with their headers:
//
//   {"archive": NAME, "mode": "voice"|"ripper", "entries": [
//     {"slot": 0, "type": 0, "original_size": 7, "stored_size": 7,
//      "file": "NAME_1.wav", "lead_byte": 88}, ...]}
//
// One entry per file, in slot order. lead_byte (voice mode only) is the
// entry's first stored byte, which the extracted WAV file holds as "R".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"

namespace zandrop {

struct ManifestEntry {
  std::uint16_t slot = 0;
  std::optional<std::uint16_t> type;
  std::optional<std::int32_t> originalSize;
  std::optional<std::int32_t> storedSize;
  std::string file;  // relative to the manifest's folder unless absolute
  std::optional<std::uint8_t> leadByte;
};

struct Manifest {
  std::string archive;
  bool ripperMode = false;
  std::vector<ManifestEntry> entries;
};

// What a manifest says of an entry just extracted to path: its slot and
// header, the file's name and, in voice mode, the stored byte that "R" took
// the place of.
ManifestEntry describeExtractedEntry(Archive& archive, std::uint16_t slot, std::int32_t offset,
                                     const EntryHeader& header, const std::string& path,
                                     bool ripperMode);

// The manifest's file name for an archive: its whole file name and ".json".
std::string manifestFileName(const std::string& archivePath);

// Throws when a name cannot be written into a manifest: JSON text is UTF-8.
void checkManifestName(const std::string& name);

// Writes the manifest atomically, like every output file.
void writeManifest(const Manifest& manifest, const std::string& path);

// Reads and checks a manifest: it must be JSON with "mode" and "entries",
// each entry an object with "slot" and "file", slots strictly increasing,
// lead_byte only in voice mode, and no key other than those above. Throws a failure naming the problem; "Cannot
// open file <path>" when it cannot be read.
Manifest readManifest(const std::string& path);

}  // namespace zandrop
