#include "write/replace.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "base/failure.h"
#include "extract/copy_range.h"
#include "extract/leftovers.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "write/input_file.h"
#include "write/layout_writer.h"
#include "write/same_bytes.h"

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
};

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

// Creates the new archive beside the old one. A folder that takes no new
// files is named as the cause: the user asked to change a file there, and
// need not know that a new one is made beside it.
std::unique_ptr<OutputFile> createBeside(const std::string& path) {
  try {
    return std::make_unique<OutputFile>(path);
  } catch (const Failure& failure) {
    const int error = failure.error();
    if (failure.kind() == FailureKind::CreateFailed &&
        (error == EACCES || error == EPERM || error == EROFS))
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
  Replacement(Archive& archive, const ArchiveLayout& layout, bool ripperMode,
              const RowReplacements& replacements)
      : archive_(archive), layout_(layout), ripperMode_(ripperMode) {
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
      const Change change = decide(row, layout.entries[entryOfRow[row]], path);
      if (change != Change::None) changes_.push_back({row, path, change});
    }
    changeOfRow_.assign(layout.rows.size(), nullptr);
    for (const RowChange& change : changes_) changeOfRow_[change.row] = &change;
    for (const PlacedEntry& entry : layout.entries) {
      if (!entry.damaged || rewrittenInPlace(entry)) continue;
      const std::uint32_t row = layout.tableRowsOf(entry).front();
      throw unreadableEntry(row, layout.rows[row], layout.damageOf(entry));
    }
  }

  void write(OutputFile& out, const StopRequest& stopRequested) const {
    const ArchiveLayout& layout = layout_;
    const platform::File& old = archive_.file();
    LayoutWriter writer(out, TableSlots{layout.tableSize / kSlotSize});
    writer.stopWhen(stopRequested);
    writer.addBytes(old, layout.tableSize, layout.firstEntryOffset() - layout.tableSize);
    for (const PlacedEntry& entry : layout.entries) {
      checkStop(stopRequested);
      std::vector<std::uint16_t> slots;
      for (const std::uint32_t row : layout.tableRowsOf(entry))
        if (!movesOut(row)) slots.push_back(layout.rows[row].slot);
      writer.pointSlotsHere(slots);
      if (const RowChange* change = rewrittenInPlace(entry))
        writeNewEntry(writer, *change);
      else
        writer.addBytes(old, entry.offset, entry.end - entry.offset);
      if (entry.hiddenCount == 0) writer.addBytes(old, entry.end, entry.gapEnd - entry.end);
      for (std::uint32_t k = 0; k < entry.hiddenCount; ++k) {
        const std::uint32_t row = entry.firstHiddenRow + k;
        const ListedEntry& hidden = layout.rows[row];
        if (changeOfRow_[row])
          writeNewEntry(writer, *changeOfRow_[row]);
        else
          writer.addBytes(old, hidden.offset, kEntryHeaderSize + hidden.header.storedSize);
      }
    }
    for (const RowChange& change : changes_) {
      if (change.change != Change::OwnEntry) continue;
      checkStop(stopRequested);
      const std::uint16_t slot = layout.rows[change.row].slot;
      writer.pointSlotsHere(std::span(&slot, 1));
      writeNewEntry(writer, change);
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
    if (!ripperMode_) file.checkIsWav();
    // A hidden entry is known only as part of a chain of entries of at least
    // one byte each: an empty one would hide itself and the rest of its chain.
    if (entry.hidden() && file.size() == 0)
      throw Failure(FailureKind::EmptyEntry,
                    describeRow(row, entry) + ": " + path +
                        " is empty, and a hidden entry needs at least one byte to stay one");
    if (!entry.hidden() && placed.sharingCount > 1) return Change::OwnEntry;
    return Change::InPlace;
  }

  bool movesOut(std::uint32_t row) const {
    return changeOfRow_[row] && changeOfRow_[row]->change == Change::OwnEntry;
  }

  // The change that rewrites the entry where it stands, if one does.
  const RowChange* rewrittenInPlace(const PlacedEntry& entry) const {
    const RowChange* change = changeOfRow_[layout_.tableRowsOf(entry).front()];
    return change && change->change == Change::InPlace ? change : nullptr;
  }

  void writeNewEntry(LayoutWriter& writer, const RowChange& change) const {
    const ListedEntry& entry = layout_.rows[change.row];
    const auto file = openReplacement(change.path, ripperMode_);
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

void replaceRows(const std::string& archivePath, const RowReplacements& replacements,
                 bool ripperMode, const StopRequest& stopRequested) {
  // The archive stays open, and locked, until the new one has replaced it.
  Archive archive = openArchive(archivePath);
  const ArchiveLayout layout = readLayout(archive, {stopRequested, {}});
  checkStop(stopRequested);
  const Replacement replacement(archive, layout, ripperMode, replacements);

  const std::string path = replacedFilePath(archivePath);
  removeLeftovers(platform::folderOfPath(path));
  const std::unique_ptr<OutputFile> created = createBeside(path);
  OutputFile& out = *created;
  out.keepAccessOf(archive.file());
  replacement.write(out, stopRequested);
  // Where no file can be renamed over one held open, the lock goes just
  // before the rename: a program that takes the archive in between makes the
  // rename fail, and the old archive stays as it was.
  if constexpr (!platform::kCanReplaceOpenFile) archive.close();
  out.commit();
}

}  // namespace zandrop
