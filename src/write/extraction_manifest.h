#pragma once

// The manifest of an extraction as it goes: each file written is described
// as it is written, and the manifest is made and saved once every requested
// entry was. The window's Extract all and zandrop-cli extract --manifest
// both record their files through this one class, so they write the same
// manifest for the same archive, mode and Unpack setting.

#include <cstddef>
#include <map>
#include <string>

#include "archive/archive.h"
#include "archive/entry_list.h"
#include "extract/entry_name.h"
#include "extract/entry_run.h"
#include "extract/extract_entry.h"
#include "write/manifest.h"

namespace zandrop {

class ExtractionManifest {
 public:
  // For the archive's files written as target says (its folder, mode and
  // Unpack setting). Throws, before any file is written, when the files'
  // names cannot be held by a manifest (not UTF-8).
  ExtractionManifest(const std::string& archivePath, const ExtractionTarget& target);

  // The file of row just written to path: number is its entry number
  // (slot + 1 and, for a hidden row, K) in a run of every entry, or its row
  // index in a run of selected rows.
  void written(Archive& archive, const ListedEntry& row, const EntryNumber& number,
               const std::string& path);
  // The same for a file of a run of every entry (extractAll), whose run
  // entry gives its row: its slot is its number - 1 (for a hidden entry, the
  // slot of the entry it follows).
  void written(Archive& archive, const RunEntry& entry, const std::string& path);

  // Saves the manifest of a run of every entry, as ARCHIVE.json in the
  // target's folder: the archive's layout when a rewrite can keep it, else
  // its table's entries in slot order (and warning, when set, gets why, as
  // a sentence without the archive's name). Once per object.
  void saveWholeArchive(Archive& archive, std::string* warning = nullptr);
  // Saves the manifest of a run of selected rows, in the order written.
  void saveSelectedRows();

 private:
  Manifest manifest_;  // its entries: the files in the order written
  ExtractionTarget target_;
  std::string path_;                               // where the manifest goes
  std::map<EntryNumber, std::size_t> indexOf_;     // entry number -> its file's entry
};

}  // namespace zandrop
