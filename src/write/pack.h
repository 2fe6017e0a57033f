#pragma once

#include <functional>
#include <string>
#include <vector>

#include "write/manifest.h"

namespace zandrop {

// Asked before each entry; a true answer abandons the write with an
// "interrupted" failure. May be empty.
using StopRequest = std::function<bool()>;

// Throws the "interrupted" failure when a stop is requested.
void checkStop(const StopRequest& stopRequested);

// Writes an archive holding files[i] at slot i, each file's bytes unchanged,
// type 0, original size = stored size. The archive is written beside
// outputPath and replaces it only when complete: on failure outputPath is
// untouched and no temporary file is left.
void packFiles(const std::string& outputPath, const std::vector<std::string>& files,
               const StopRequest& stopRequested = {});

// As packFiles, each file stored in its smallest form (entry_packer.h):
// type 1 or 2 when a stream is smaller than the file, else type 0 as it is;
// original size = the file's size, stored size = the stream's. Files are
// packed on several threads at once, a bounded number of them held at a
// time; the entries are written in order as they become ready.
void packFilesSmallest(const std::string& outputPath, const std::vector<std::string>& files,
                       const StopRequest& stopRequested = {});

// Writes the archive a manifest describes, each entry at its slot, its file
// read relative to folder (which ends with "/"). In a voice manifest every
// file must be a WAV file, and a lead_byte replaces its first byte. The type defaults to 0. The
// original size is kept, except that a type 0 entry whose file size differs
// from its listed stored size (an edited file), and an entry without one,
// get the new stored size. In a manifest of unpacked files (Manifest::unpacked)
// an entry of type 1 or 2 is its file packed again in its type: original
// size = the file's size, stored size = the stream's. In a voice manifest an
// edited file (its hash no longer the entry's xxh3) that is a WAV file of
// another format than the entry's recorded wav_format is refused with the
// FormatMismatch failure (format_check.h), before anything is written,
// unless anyFormat. Written as safely as packFiles.
void packManifest(const std::string& outputPath, const Manifest& manifest,
                  const std::string& folder, const StopRequest& stopRequested = {},
                  bool anyFormat = false);

}  // namespace zandrop
