#pragma once

#include <cstdint>
#include <map>
#include <string>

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

}  // namespace zandrop
