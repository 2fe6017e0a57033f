#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "write/pack.h"

namespace zandrop {

// Row index (from 0, as in the entry list) -> the file whose bytes replace
// that row's stored bytes.
using RowReplacements = std::map<std::uint32_t, std::string>;

// Writes the archive anew in the canonical layout: every row keeps its slot,
// header and stored bytes, except the replaced rows, which get their file's
// bytes, type 0 and original size = stored size. In voice mode a file must be
// a WAV file, and its first byte is replaced by the row's old first stored
// byte, which the game may need.
//
// With compress, a replaced row of type 1 or 2 gets its file packed in its
// own type instead (original size = the file's size, stored size = the
// stream's); in voice mode the file's first byte is replaced by the row's
// old first unpacked byte. Such a row is unchanged when the file holds its
// unpacked bytes. A stream too large for an entry is refused.
//
// The new archive is written beside the old one and renamed over it when
// complete, while the old one stays locked; its permission bits are kept and
// a symbolic link is followed. On any failure the archive is untouched and
// no file is left beside it. Throws "Cannot open file <archivePath>" when the
// archive is held by another open, "Cannot create a file in <folder> ..."
// when its folder takes no new files, "Cannot write the new archive in
// <folder> ..." when the disk there runs out of room, and a failure naming
// the row or file for a row out of range, an entry that cannot be read, or a
// file that cannot.
void replaceRows(const std::string& archivePath, const RowReplacements& replacements,
                 bool ripperMode, const StopRequest& stopRequested = {}, bool compress = false);

struct ReplaceOptions {
  bool ripperMode = false;
  // Rows of type 1 and 2 get their file packed again in their type.
  bool compress = false;
  // Voice mode: a WAV file of another format than its entry's goes back all
  // the same; without it such a file is refused (format_check.h).
  bool anyFormat = false;
  StopRequest stopRequested = {};
  // The archive as it was is kept beside it for Undo (undo.h), when the
  // rewrite changes anything.
  bool keepForUndo = false;
  // How many bytes of the new archive are written, of how many; called
  // between the pieces of the rewrite.
  std::function<void(std::int64_t written, std::int64_t total)> progress = {};
};

// What a rewrite did with one row it was given.
struct ReplacedRow {
  std::uint32_t row = 0;
  std::int64_t oldStoredSize = 0;
  std::int64_t newStoredSize = 0;
  bool changed = false;  // false: the file held the row's bytes already
};

struct ReplaceResult {
  std::vector<ReplacedRow> rows;  // in row order
  // Nothing changed: the archive was not written at all.
  bool unchanged() const noexcept;
  // The archive as it was is kept for Undo.
  bool keptForUndo = false;
};

// As above, with every choice in options; also tells what became of each row.
ReplaceResult replaceRows(const std::string& archivePath, const RowReplacements& replacements,
                          const ReplaceOptions& options);

}  // namespace zandrop
