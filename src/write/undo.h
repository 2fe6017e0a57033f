#pragma once

// Undo of a rewrite: the archive as it was before the window's last
// Replace or Put back, kept beside it under NAME.zandrop-undo (NAME being
// the archive's file name), by a hard link where the file system has them
// (no copy, no extra space), else by a copy up to kUndoCopyLimit bytes.
// Undo renames it back over the archive, atomically; the kept file is
// removed as soon as it can no longer be undone.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file.h"
#include "platform/output_file.h"

namespace zandrop {

// Beyond this size an archive whose folder has no hard links is not copied
// for Undo: the rewrite then cannot be undone.
inline constexpr std::int64_t kUndoCopyLimit = std::int64_t{512} << 20;

// Where the archive at archivePath (a symbolic link followed) is kept.
std::string undoFilePath(const std::string& archivePath);

// Whether a rewrite of the archive can keep it for Undo: its folder takes
// hard links, or it is at most kUndoCopyLimit bytes.
bool canKeepForUndo(const std::string& archivePath, std::int64_t archiveSize);

// The open archive's file kept for Undo by a rewrite, in two steps: kept
// under a temporary name before the new archive is put in place, it takes
// the name undoFilePath(archivePath) only once that succeeded. A rewrite
// that fails so leaves the file kept before as it was: that one still gives
// back the archive, which did not change.
//
// Where a file held open cannot be renamed (platform::kCanReplaceOpenFile
// false), neither can another name of it be renamed or removed: commit()
// and the destructor then come after the archive's file is closed.
class UndoKeeping {
 public:
  // Keeps the open archive's file under a temporary name beside it: a hard
  // link to the file where the system allows, else a copy read through the
  // open file, when size <= kUndoCopyLimit.
  UndoKeeping(const platform::File& archive, std::int64_t size, const std::string& archivePath);
  UndoKeeping(const UndoKeeping&) = delete;
  UndoKeeping& operator=(const UndoKeeping&) = delete;
  // Without commit(), the temporary name is removed.
  ~UndoKeeping();

  // After the new archive was put in place: the file kept takes its name
  // undoFilePath(archivePath), replacing the one kept before, which can no
  // longer give anything back; without one that file is removed. Returns
  // whether the archive as it was is kept.
  bool commit() noexcept;

 private:
  std::string undoPath_;
  std::string linkPath_;              // the hard link's temporary name, if one was made
  std::unique_ptr<OutputFile> copy_;  // the copy, complete, if one was made
};

// For tests: keeps every archive by a copy, as on a file system without
// hard links.
void keepForUndoByCopyOnly(bool copyOnly);

// Puts the kept file back in place of the archive, atomically, and forgets
// it. Refuses, changing nothing, when the archive is no longer the file
// whose identity is given (another program changed it since the rewrite),
// or when nothing is kept.
void undoRewrite(const std::string& archivePath, const platform::FileIdentity& afterRewrite);

// Removes the kept file, if there is one.
void discardUndo(const std::string& archivePath);

}  // namespace zandrop
