#include "write/replace.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/entry_list.h"
#include "base/failure.h"
#include "extract/copy_range.h"
#include "extract/entry_name.h"
#include "extract/leftovers.h"
#include "extract/payload.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "write/input_file.h"
#include "write/layout_writer.h"

namespace zandrop {

namespace {

std::string rowName(std::size_t row, const ListedEntry& entry) {
  return "row " + std::to_string(row) + " (slot " + std::to_string(entry.slot) + ")";
}

Failure unreadableEntry(std::size_t row, const ListedEntry& entry, const std::string& why) {
  return {FailureKind::UnreadableEntry, rowName(row, entry) + ": " + why};
}

// Checks that the bytes the new archive takes from a row are in the file:
// all stored bytes of a kept row, the first one of a row replaced in voice
// mode, nothing of a row replaced in ripper mode.
void checkRowReadable(const Archive& archive, std::size_t row, const ListedEntry& entry,
                      bool replaced, bool ripperMode) {
  if (replaced && ripperMode) return;
  const std::int64_t storedSize = entry.header.storedSize;
  if (entry.offset < 0 || entry.offset + kEntryHeaderSize > archive.size())
    throw unreadableEntry(
        row, entry,
        "its entry header at offset " + std::to_string(entry.offset) + " is not inside the file");
  if (storedSize < 0)
    throw unreadableEntry(row, entry,
                          "its stored size " + std::to_string(storedSize) + " is negative");
  if (replaced && storedSize == 0)
    throw Failure(FailureKind::EmptyEntry,
                  rowName(row, entry) +
                      " is empty: a voice entry needs its first stored byte, "
                      "which the new WAV file keeps");
  const std::int64_t needed = replaced ? 1 : storedSize;
  if (entry.offset + kEntryHeaderSize + needed > archive.size())
    throw unreadableEntry(
        row, entry,
        "its " + std::to_string(storedSize) + " stored bytes run past the end of the file");
}

void checkRows(const Archive& archive, const std::vector<ListedEntry>& rows,
               const RowReplacements& replacements, bool ripperMode) {
  if (!replacements.empty() && replacements.rbegin()->first >= rows.size()) {
    throw Failure(FailureKind::RowOutOfRange,
                  "row " + std::to_string(replacements.rbegin()->first) +
                      " does not exist: " + archive.path() + " has " + std::to_string(rows.size()) +
                      " rows, numbered from 0");
  }
  for (std::size_t row = 0; row < rows.size(); ++row)
    checkRowReadable(archive, row, rows[row],
                     replacements.contains(static_cast<std::uint32_t>(row)), ripperMode);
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

std::byte firstStoredByte(const Archive& archive, const ListedEntry& entry) {
  std::byte first[1];
  readExactly(archive.file(), entry.offset + kEntryHeaderSize, first);
  return first[0];
}

}  // namespace

void replaceRows(const std::string& archivePath, const RowReplacements& replacements,
                 bool ripperMode, const StopRequest& stopRequested) {
  // The archive stays open, and locked, until the new one has replaced it.
  Archive archive = openArchive(archivePath);
  const std::vector<ListedEntry> rows = listEntries(archive, stopRequested);
  checkStop(stopRequested);
  checkRows(archive, rows, replacements, ripperMode);
  // Every file is checked before anything is written; each is opened again
  // when its turn comes, so that any number of them can be given.
  for (const auto& [row, path] : replacements) openReplacement(path, ripperMode);

  const std::string path = replacedFilePath(archivePath);
  removeLeftovers(platform::folderOfPath(path));
  const std::unique_ptr<OutputFile> created = createBeside(path);
  OutputFile& out = *created;
  out.keepAccessOf(archive.file());
  LayoutWriter writer(out, rows.empty() ? -1 : rows.back().slot);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    checkStop(stopRequested);
    const ListedEntry& entry = rows[row];
    const auto replacement = replacements.find(static_cast<std::uint32_t>(row));
    if (replacement == replacements.end()) {
      writer.add(entry.slot, entry.header,
                 {&archive.file(), entry.offset + kEntryHeaderSize, entry.header.storedSize, {}});
      continue;
    }
    const auto file = openReplacement(replacement->second, ripperMode);
    std::optional<std::byte> firstByte;
    if (!ripperMode) firstByte = firstStoredByte(archive, entry);
    const auto size = static_cast<std::int32_t>(file->size());
    writer.add(entry.slot, {size, size, 0}, file->bytes(firstByte));
  }
  writer.finish();
  // Where no file can be renamed over one held open, the lock goes just
  // before the rename: a program that takes the archive in between makes the
  // rename fail, and the old archive stays as it was.
  if constexpr (!platform::kCanReplaceOpenFile) archive.close();
  out.commit();
}

}  // namespace zandrop
