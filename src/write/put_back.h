#pragma once

// Putting back a folder of extracted files that a person edited, in one
// rewrite of the archive they came from. Three things are compared for each
// file of the manifest: the hash the manifest recorded at extraction, the
// file as it is now, and the archive's entry as it is now (extracted the way
// the manifest says: mode and Unpack).
//
//   file unchanged (its hash is the manifest's)     nothing, whatever the
//                                                   archive holds there now
//   file edited, entry holds the file's bytes now   nothing: already back
//   file edited, entry unchanged since extraction   put back
//   file edited, entry changed since extraction     a conflict: refused
//
// A file put back that holds exactly the bytes another entry holds now goes
// back only when confirmed (a file extracted for one row, saved under the
// name of another), and so does, in voice mode, a WAV file of another format
// than its entry's. A manifest of another archive, or of a layout that is
// not there now, refuses everything.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "write/format_check.h"
#include "write/manifest.h"
#include "write/replace.h"

namespace zandrop {

enum class PutBackVerdict {
  Unchanged,     // the file is as extracted: nothing to do
  AlreadyThere,  // the entry holds the file's bytes already: nothing to do
  PutBack,       // goes back (once confirmed, where confirmation is asked)
  Conflict,      // file and entry both changed since extraction: refused
  Refused,       // the file cannot go back (not a WAV file in voice mode, unreadable): refused
};

struct PutBackItem {
  std::string file;  // as the manifest names it
  std::string path;  // where it is read from
  std::uint32_t row = 0;
  std::string rowId;  // "12", "6_2"
  PutBackVerdict verdict = PutBackVerdict::Unchanged;
  // The entry's size as extracted now (its stored size; for a packed entry
  // of a manifest of unpacked files, its original size), and the file's.
  std::int64_t oldSize = 0;
  std::int64_t newSize = 0;
  // Goes back only when confirmed: the rows whose entries hold the file's
  // bytes now, and, in voice mode, a format that differs from the entry's.
  std::vector<std::string> sameAsRows;
  std::optional<FormatMismatch> formatMismatch;
  std::string reason;  // why a Conflict or Refused item is

  bool needsConfirmation() const noexcept {
    return verdict == PutBackVerdict::PutBack && (!sameAsRows.empty() || formatMismatch);
  }
};

struct PutBackPlan {
  std::string archivePath;
  std::string folder;  // the manifest's folder, ending with a separator
  bool ripperMode = false;
  bool unpacked = false;
  std::size_t fileCount = 0;  // the files the manifest lists
  // Why the manifest does not fit the archive as it is now; then nothing
  // else is compared and everything is refused.
  std::optional<std::string> layoutRefusal;
  // Every file the manifest lists, in its order; none after a layout refusal.
  std::vector<PutBackItem> items;

  // Whether anything is refused outright (layout, conflict, refused file).
  bool refused() const noexcept;
};

// Compares the manifest's files with it and with the archive as it is now.
// Only edited files are read whole; unedited ones are only hashed. Throws a
// failure when the archive cannot be read.
PutBackPlan planPutBack(const std::string& archivePath, const Manifest& manifest,
                        const std::string& folder, const StopRequest& stopRequested = {});

// Puts back, in one rewrite, every PutBack item of plan that needs no
// confirmation or whose index (into plan.items) is in confirmed; rewrite
// carries every other choice (the mode and packing come from the plan).
// Conflicts and refused files stay out (the command line refuses the whole
// plan before, when plan.refused()); a layout refusal throws, writing
// nothing. Returns the rewrite's result; nothing is written when no item
// goes back.
ReplaceResult putBackFiles(const PutBackPlan& plan, const std::set<std::size_t>& confirmed,
                           ReplaceOptions rewrite);

// "12 voices.vox_12.wav (+1,204 bytes)" and the like, the lines both the
// command line and the window show.
std::string sizeChangeText(std::int64_t oldSize, std::int64_t newSize);  // "+1,204 bytes"
std::string putBackSummary(std::size_t putBack, std::size_t files);      // "3 of 21 entries put back"

}  // namespace zandrop
