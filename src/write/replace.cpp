#include "write/replace.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "archive/packed_format.h"
#include "archive/unpack.h"
#include "base/failure.h"
#include "extract/copy_range.h"
#include "extract/leftovers.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "write/input_file.h"
#include "write/layout_writer.h"
#include "write/format_check.h"
#include "write/packed_file.h"
#include "write/same_bytes.h"
#include "write/undo.h"

namespace zandrop {

namespace {

Failure unreadableEntry(std::size_t row, const ListedEntry& entry, const std::string& why) {
  return {FailureKind::UnreadableEntry, describeRow(row, entry) + ": " + why};
}

// What becomes of a row given a file.
enum class Change {
  None,      // the file holds the row's bytes: the entry stays as it is
  InPlace,   // the entry is rewritten where it stands
  OwnEntry,  // a slot that shares its entry gets a new entry of its own
};

struct RowChange {
  std::uint32_t row = 0;
  std::string path;
  Change change = Change::None;
  // A row packed again: its type (0 for one that is not), its stream's
  // size, and the first byte the file gets in voice mode.
  std::uint16_t packedType = 0;
  std::int64_t packedSize = 0;
  std::optional<std::byte> firstByte;
};

// What a packed entry's stream gives compared with a file.
struct UnpackedComparison {
  bool same = false;
  std::optional<std::byte> firstByte;  // the first unpacked byte, once made
  std::optional<std::string> damage;   // why the stream gives no bytes back
};

// Unpacks the entry's stream from the archive piece by piece, comparing it
// with file (from byte skipped on) only while they are the same size, and
// stops as soon as they differ. stopRequested is asked before each piece.
UnpackedComparison compareUnpacked(const platform::File& archive, const ListedEntry& entry,
                                   const InputFile& file, std::int64_t skipped,
                                   const StopRequest& stopRequested) {
  struct Differs {};
  UnpackedComparison result;
  result.same = file.size() == entry.header.originalSize;
  const std::int64_t streamStart = entry.offset + kEntryHeaderSize;
  const std::int64_t streamSize = std::max<std::int32_t>(entry.header.storedSize, 0);
  std::int64_t read = 0;
  std::int64_t made = 0;
  std::vector<std::byte> fileBytes;
  try {
    unpackStream(
        entry.header.entryType, entry.header.originalSize,
        [&](std::span<std::byte> out) {
          checkStop(stopRequested);
          const auto want =
              static_cast<std::size_t>(std::min<std::int64_t>(streamSize - read, std::ssize(out)));
          const platform::IoResult got = archive.readAt(streamStart + read, out.first(want));
          read += static_cast<std::int64_t>(got.count);
          return got.count;
        },
        [&](std::span<const std::byte> piece) {
          if (made == 0 && !piece.empty()) result.firstByte = piece[0];
          if (result.same) {
            fileBytes.resize(piece.size());
            const platform::IoResult got = file.file().readAt(made, fileBytes);
            const auto from = static_cast<std::ptrdiff_t>(
                std::clamp<std::int64_t>(skipped - made, 0, std::ssize(piece)));
            result.same = got.count == piece.size() &&
                          std::equal(piece.begin() + from, piece.end(), fileBytes.begin() + from);
          }
          made += std::ssize(piece);
          if (!result.same && result.firstByte) throw Differs{};
        });
  } catch (const Differs&) {
  } catch (const DamagedStream& damage) {
    result.same = false;
    result.damage = damage.what();
  }
  return result;
}

// Opens a replacement file and, in voice mode, checks that it is a WAV file.
std::unique_ptr<InputFile> openReplacement(const std::string& path, bool ripperMode) {
  auto file = std::make_unique<InputFile>(path);
  if (!ripperMode) file->checkIsWav();
  return file;
}

// The path to write: the file a symbolic link points to, so that the link
// stays a link.
std::string replacedFilePath(const std::string& archivePath) {
  std::string path = platform::followLinks(archivePath);
  if (path.empty()) throw cannotCreateFile(archivePath);
  return path;
}

bool isOutOfSpace(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC;
}

// Creates the new archive beside the old one. A folder that takes no new
// files is named as the cause: the user asked to change a file there, and
// need not know that a new one is made beside it.
std::unique_ptr<OutputFile> createBeside(const std::string& path) {
  try {
    return std::make_unique<OutputFile>(path);
  } catch (const Failure& failure) {
    const int error = failure.error();
    if (failure.kind() == FailureKind::CreateFailed &&
        (error == EACCES || error == EPERM || error == EROFS || isOutOfSpace(error)))
      throw cannotCreateBesideArchive(platform::folderAsPath(path), error);
    throw;
  }
}

// One rewrite of an archive: what each given file changes, checked in full
// before a byte is written, then the new archive written in file order.
class Replacement {
 public:
  // Checks the rows, each file, and that every entry the new archive keeps
  // can be read.
  Replacement(Archive& archive, const ArchiveLayout& layout, const ReplaceOptions& options,
              const RowReplacements& replacements)
      : archive_(archive), layout_(layout), ripperMode_(options.ripperMode) {
    const bool compress = options.compress;
    const StopRequest& stopRequested = options.stopRequested;
    if (!replacements.empty() && replacements.rbegin()->first >= layout.rows.size())
      throw Failure(FailureKind::RowOutOfRange,
                    "row " + std::to_string(replacements.rbegin()->first) +
                        " does not exist: " + archive.path() + " has " +
                        std::to_string(layout.rows.size()) + " rows, numbered from 0");
    if (layout.unkeepable)
      throw Failure(FailureKind::UnreadableEntry,
                    archive.path() + ": " + *layout.unkeepable +
                        ": it cannot be rewritten without losing bytes");
    std::vector<std::uint32_t> entryOfRow(layout.rows.size());
    for (std::uint32_t i = 0; i < layout.entries.size(); ++i) {
      const PlacedEntry& entry = layout.entries[i];
      for (const std::uint32_t row : layout.tableRowsOf(entry)) entryOfRow[row] = i;
      for (std::uint32_t k = 0; k < entry.hiddenCount; ++k)
        entryOfRow[entry.firstHiddenRow + k] = i;
    }
    changes_.reserve(replacements.size());
    for (const auto& [row, path] : replacements) {
      const PlacedEntry& placed = layout.entries[entryOfRow[row]];
      RowChange change = compress && isPackedType(layout.rows[row].header.entryType)
                             ? decidePacked(row, placed, path, stopRequested)
                             : RowChange{row, path, decide(row, placed, path), 0, 0, std::nullopt};
      if (change.change != Change::None) {
        if (!ripperMode_ && !options.anyFormat) refuseOtherFormat(change, compress);
        changes_.push_back(std::move(change));
      }
    }
    changeOfRow_.assign(layout.rows.size(), nullptr);
    for (const RowChange& change : changes_) changeOfRow_[change.row] = &change;
    for (const PlacedEntry& entry : layout.entries) {
      if (!entry.damaged || rewrittenInPlace(entry)) continue;
      const std::uint32_t row = layout.tableRowsOf(entry).front();
      throw unreadableEntry(row, layout.rows[row], layout.damageOf(entry));
    }
  }

  // What became of each row given, in row order.
  std::vector<ReplacedRow> outcome(const RowReplacements& replacements) const {
    std::vector<ReplacedRow> rows;
    for (const auto& [row, path] : replacements) {
      ReplacedRow replaced{row, layout_.rows[row].header.storedSize, 0, false};
      replaced.newStoredSize = replaced.oldStoredSize;
      if (const RowChange* change = changeOfRow_[row]) {
        replaced.changed = true;
        replaced.newStoredSize =
            change->packedType != 0 ? change->packedSize : InputFile(change->path).size();
      }
      rows.push_back(replaced);
    }
    return rows;
  }

  bool changesNothing() const noexcept { return changes_.empty(); }

  void write(OutputFile& out, const StopRequest& stopRequested,
             const std::function<void(std::int64_t written)>& progress = {}) const {
    const ArchiveLayout& layout = layout_;
    const platform::File& old = archive_.file();
    LayoutWriter writer(out, TableSlots{layout.tableSize / kSlotSize});
    writer.stopWhen(stopRequested);
    writer.onProgress(progress);
    writer.addBytes(old, layout.tableSize, layout.firstEntryOffset() - layout.tableSize);
    for (const PlacedEntry& entry : layout.entries) {
      checkStop(stopRequested);
      std::vector<std::uint16_t> slots;
      for (const std::uint32_t row : layout.tableRowsOf(entry))
        if (!movesOut(row)) slots.push_back(layout.rows[row].slot);
      writer.pointSlotsHere(slots);
      if (const RowChange* change = rewrittenInPlace(entry))
        writeNewEntry(writer, *change, stopRequested);
      else
        writer.addBytes(old, entry.offset, entry.end - entry.offset);
      if (entry.hiddenCount == 0) writer.addBytes(old, entry.end, entry.gapEnd - entry.end);
      for (std::uint32_t k = 0; k < entry.hiddenCount; ++k) {
        const std::uint32_t row = entry.firstHiddenRow + k;
        const ListedEntry& hidden = layout.rows[row];
        if (changeOfRow_[row])
          writeNewEntry(writer, *changeOfRow_[row], stopRequested);
        else
          writer.addBytes(old, hidden.offset, kEntryHeaderSize + hidden.header.storedSize);
      }
    }
    for (const RowChange& change : changes_) {
      if (change.change != Change::OwnEntry) continue;
      checkStop(stopRequested);
      const std::uint16_t slot = layout.rows[change.row].slot;
      writer.pointSlotsHere(std::span(&slot, 1));
      writeNewEntry(writer, change, stopRequested);
    }
    writer.finish();
  }

 private:
  Change decide(std::uint32_t row, const PlacedEntry& placed, const std::string& path) const {
    const ListedEntry& entry = layout_.rows[row];
    const std::int64_t storedSize = entry.header.storedSize;
    const bool damaged = !entry.hidden() && placed.damaged;
    if (!ripperMode_) {
      // The new entry keeps the old one's first stored byte.
      if (storedSize < 0) throw unreadableEntry(row, entry, layout_.damageOf(placed));
      if (storedSize == 0)
        throw Failure(FailureKind::EmptyEntry,
                      describeRow(row, entry) +
                          " is empty: a voice entry needs its first stored byte, "
                          "which the new WAV file keeps");
      if (entry.offset + kEntryHeaderSize >= layout_.fileSize)
        throw unreadableEntry(row, entry, layout_.damageOf(placed));
    }
    const InputFile file(path);
    // A file that holds the row's bytes changes nothing, also where a new
    // file would be refused: a voice entry that is no WAV file goes back as
    // it came out.
    const std::int64_t skipped = ripperMode_ ? 0 : 1;
    if (!damaged && file.size() == storedSize &&
        sameBytes(file.file(), skipped, archive_.file(), entry.offset + kEntryHeaderSize + skipped,
                  storedSize - skipped))
      return Change::None;
    return newFileChange(row, placed, file);
  }

  // The change a file that differs from the row's bytes makes.
  Change newFileChange(std::uint32_t row, const PlacedEntry& placed, const InputFile& file) const {
    const ListedEntry& entry = layout_.rows[row];
    if (!ripperMode_) file.checkIsWav();
    // A hidden entry is known only as part of a chain of entries of at least
    // one byte each: an empty one would hide itself and the rest of its chain.
    if (entry.hidden() && file.size() == 0)
      throw Failure(FailureKind::EmptyEntry,
                    describeRow(row, entry) + ": " + file.path() +
                        " is empty, and a hidden entry needs at least one byte to stay one");
    if (!entry.hidden() && placed.sharingCount > 1) return Change::OwnEntry;
    return Change::InPlace;
  }

  // A row of type 1 or 2 packed again: compared with the file by its
  // unpacked bytes, which also give voice mode its first byte.
  RowChange decidePacked(std::uint32_t row, const PlacedEntry& placed, const std::string& path,
                         const StopRequest& stopRequested) const {
    const ListedEntry& entry = layout_.rows[row];
    const bool damaged = !entry.hidden() && placed.damaged;
    const InputFile file(path);
    const UnpackedComparison unpacked =
        compareUnpacked(archive_.file(), entry, file, ripperMode_ ? 0 : 1, stopRequested);
    if (!ripperMode_ && !unpacked.firstByte) {
      if (unpacked.damage) throw unreadableEntry(row, entry, *unpacked.damage);
      throw Failure(FailureKind::EmptyEntry,
                    describeRow(row, entry) +
                        " is empty: a voice entry needs its first unpacked byte, "
                        "which the new WAV file keeps");
    }
    RowChange change{row, path, Change::None, 0, 0, std::nullopt};
    if (!damaged && unpacked.same) return change;
    change.change = newFileChange(row, placed, file);
    change.packedType = entry.header.entryType;
    if (!ripperMode_) change.firstByte = unpacked.firstByte;
    change.packedSize = packedFileSize(file, change.packedType, change.firstByte, stopRequested);
    return change;
  }

  // A voice take in another format than its entry's would be played wrong.
  void refuseOtherFormat(const RowChange& change, bool compress) const {
    const ListedEntry& entry = layout_.rows[change.row];
    const bool unpacked = compress && isPackedType(entry.header.entryType);
    if (const auto mismatch = checkFormat(archive_, change.row, entry, change.path, unpacked))
      throw Failure(FailureKind::FormatMismatch, formatMismatchText(*mismatch));
  }

  bool movesOut(std::uint32_t row) const {
    return changeOfRow_[row] && changeOfRow_[row]->change == Change::OwnEntry;
  }

  // The change that rewrites the entry where it stands, if one does.
  const RowChange* rewrittenInPlace(const PlacedEntry& entry) const {
    const RowChange* change = changeOfRow_[layout_.tableRowsOf(entry).front()];
    return change && change->change == Change::InPlace ? change : nullptr;
  }

  void writeNewEntry(LayoutWriter& writer, const RowChange& change,
                     const StopRequest& stopRequested) const {
    const ListedEntry& entry = layout_.rows[change.row];
    const auto file = openReplacement(change.path, ripperMode_);
    if (change.packedType != 0) {
      addPackedFile(writer, *file, change.packedType, change.firstByte, change.packedSize,
                    stopRequested);
      return;
    }
    std::optional<std::byte> firstByte;
    if (!ripperMode_) {
      std::byte first[1];
      readExactly(archive_.file(), entry.offset + kEntryHeaderSize, first);
      firstByte = first[0];
    }
    const auto size = static_cast<std::int32_t>(file->size());
    writer.addEntry({size, size, 0}, file->bytes(firstByte));
  }

  Archive& archive_;
  const ArchiveLayout& layout_;
  bool ripperMode_;
  std::vector<RowChange> changes_;             // the rows that change, in row order
  std::vector<const RowChange*> changeOfRow_;  // row -> its change, if any
};

}  // namespace

bool ReplaceResult::unchanged() const noexcept {
  return std::ranges::none_of(rows, [](const ReplacedRow& row) { return row.changed; });
}

void replaceRows(const std::string& archivePath, const RowReplacements& replacements,
                 bool ripperMode, const StopRequest& stopRequested, bool compress) {
  ReplaceOptions options;
  options.ripperMode = ripperMode;
  options.compress = compress;
  // A take in another format is the caller's choice here, as it always was.
  options.anyFormat = true;
  options.stopRequested = stopRequested;
  replaceRows(archivePath, replacements, options);
}

ReplaceResult replaceRows(const std::string& archivePath, const RowReplacements& replacements,
                          const ReplaceOptions& options) {
  const StopRequest& stopRequested = options.stopRequested;
  // The archive stays open, and locked, until the new one has replaced it.
  Archive archive = openArchive(archivePath);
  const ArchiveLayout layout = readLayout(archive, {stopRequested, {}});
  checkStop(stopRequested);
  const Replacement replacement(archive, layout, options, replacements);
  ReplaceResult result;
  result.rows = replacement.outcome(replacements);
  // New bytes that equal the old ones leave the archive as it is, its
  // modification time too.
  if (replacement.changesNothing()) return result;

  const std::string path = replacedFilePath(archivePath);
  removeLeftovers(platform::folderOfPath(path));
  const std::unique_ptr<OutputFile> created = createBeside(path);
  OutputFile& out = *created;
  out.keepAccessOf(archive.file());
  try {
    // The new archive's size by the rows' new sizes; an entry that leaves a
    // shared one writes more, and the total then follows what is written.
    std::int64_t expectedSize = layout.fileSize;
    for (const ReplacedRow& row : result.rows)
      expectedSize += row.newStoredSize - row.oldStoredSize;
    std::function<void(std::int64_t)> progress;
    if (options.progress)
      progress = [&](std::int64_t written) {
        options.progress(written, std::max(written, expectedSize));
      };
    replacement.write(out, stopRequested, progress);
    // The archive as it was is kept while it is still held, and named for
    // Undo only once the new one is in place: a rewrite that fails leaves
    // what was kept before as it was.
    std::optional<UndoKeeping> undo;
    if (options.keepForUndo) undo.emplace(archive.file(), layout.fileSize, archivePath);
    // Where no file can be renamed over one held open, the lock goes just
    // before the rename: a program that takes the archive in between makes
    // the rename fail, and the old archive stays as it was.
    if constexpr (!platform::kCanReplaceOpenFile) archive.close();
    out.commit();
    if (undo) result.keptForUndo = undo->commit();
  } catch (const Failure& failure) {
    // A full disk is named by the folder, as a folder that takes no files
    // is: the user may not know that the new archive is written there.
    if (isOutOfSpace(failure.error()))
      throw cannotWriteBesideArchive(platform::folderAsPath(path), failure.error());
    throw;
  }
  return result;
}

}  // namespace zandrop
