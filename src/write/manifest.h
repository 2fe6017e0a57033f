#pragma once

// A manifest describes the files an extraction wrote, so that pack can put
// them back:
//
//   {"archive": NAME, "mode": "voice"|"ripper", "table_slots": 6, "entries": [
//     {"bytes": "50414421"},
//     {"slot": 0, "type": 0, "original_size": 7, "stored_size": 7,
//      "file": "NAME_1.wav", "lead_byte": 88, "xxh3": "0f1e2d3c4b5a6978",
//      "wav_format": {"encoding": 1, "channels": 1, "sample_rate": 22050,
//                     "bits_per_sample": 16},
//      "shared_with": [{"slot": 3, "file": "NAME_4.wav"}]},
//     {"hidden_after_slot": 0, "type": 0, "original_size": 5, "stored_size": 5,
//      "file": "NAME_1_1.wav", "lead_byte": 12, "xxh3": "..."},
//     {"bytes_file": "NAME_bytes_at_1234.bin"}, ...]}
//
// With "table_slots" (the slots of the table, its stop slot included) the
// manifest records a whole archive's layout: its items in file order, each an
// entry that slots point at ("slot", and "shared_with" for the other slots
// that point at it, each with the file extracted for it), an entry no slot
// points at, stored after the one before ("hidden_after_slot": the slot of
// the entry it follows), or bytes of no entry, in hexadecimal or in a file.
// Without it (a manifest of selected rows, or of an older version), one entry
// per file in slot order, packed in the plain layout.
//
// lead_byte (voice mode only) is the entry's first stored byte, which the
// extracted WAV file holds as "R"; xxh3 the hash of the file as extracted
// (content_hash.h), which tells an unchanged file from an edited one.
// wav_format (voice mode only, for a file that is a WAV file) is the format
// the file was extracted in: an edited take must keep it to play right.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/entry_list.h"
#include "archive/wav_format.h"

namespace zandrop {

// A slot that shares an entry, and the file extracted for it.
struct SharingSlot {
  std::uint16_t slot = 0;
  std::string file;
};

enum class ManifestItem {
  TableEntry,   // an entry that slots point at
  HiddenEntry,  // an entry no slot points at
  Bytes,        // bytes of no entry
};

struct ManifestEntry {
  // TableEntry: its slot; HiddenEntry: the slot of the entry it follows.
  std::uint16_t slot = 0;
  std::optional<std::uint16_t> type;
  std::optional<std::int32_t> originalSize;
  std::optional<std::int32_t> storedSize;
  // The file, relative to the manifest's folder unless absolute; for Bytes,
  // the file holding them, if they are not inline.
  std::string file;
  std::optional<std::uint8_t> leadByte;
  std::optional<std::uint64_t> xxh3 = std::nullopt;
  ManifestItem item = ManifestItem::TableEntry;
  std::vector<SharingSlot> sharedWith = {};
  std::optional<std::string> bytes = std::nullopt;  // Bytes held inline
  // The extracted file's WAV format (voice mode); none when it is no WAV
  // file, or in a manifest of an older version. Its data size is not kept.
  std::optional<WavFormat> wavFormat = std::nullopt;
};

struct Manifest {
  std::string archive;
  bool ripperMode = false;
  std::vector<ManifestEntry> entries;
  // The layout's table size in slots; none for a plain manifest.
  std::optional<std::uint32_t> tableSlots = std::nullopt;
  // The files of type 1 and 2 entries hold their unpacked bytes.
  bool unpacked = false;
};

// What a manifest says of a row just extracted to path: its slot (for a
// hidden row, the slot of the entry it follows) and header, the file's name,
// its hash and, in voice mode, the stored byte that "R" took the place of
// and the file's WAV format, if it is a WAV file.
ManifestEntry describeExtractedEntry(Archive& archive, const ListedEntry& row,
                                     const std::string& path, bool ripperMode,
                                     bool unpacked = false);

// The manifest's file name for an archive: its whole file name and ".json".
std::string manifestFileName(const std::string& archivePath);

// Throws when a name cannot be written into a manifest: JSON text is UTF-8.
void checkManifestName(const std::string& name);

// Writes the manifest atomically, like every output file.
void writeManifest(const Manifest& manifest, const std::string& path);

// Reads and checks a manifest: it must be JSON with "mode" and "entries", no
// key other than those above, lead_byte and wav_format only in voice mode, "unpacked" true or
// false. In a plain manifest each entry is an object with "slot" and "file", slots strictly
// increasing. In a layout manifest each entry is one of the three items,
// every slot is an entry slot of the table and is given once. Throws a
// failure naming the problem; "Cannot open file <path>" when it cannot be
// read.
Manifest readManifest(const std::string& path);

}  // namespace zandrop
