#include "write/put_back.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/archive_layout.h"
#include "archive/layout.h"
#include "archive/packed_format.h"
#include "base/failure.h"
#include "base/grouped_number.h"
#include "extract/payload.h"
#include "platform/path.h"
#include "write/content_hash.h"
#include "write/folder_hashes.h"
#include "write/input_file.h"
#include "write/payload_hash.h"

namespace zandrop {

namespace {

constexpr std::uint32_t kNoRow = UINT32_MAX;

// A file the manifest lists, and the manifest entry it was extracted from.
struct ListedFile {
  const ManifestEntry* entry = nullptr;
  std::string file;
  std::uint16_t slot = 0;       // a table entry's own slot; a hidden one's hidden_after_slot
  std::uint32_t hiddenIndex = 0;  // K of a hidden entry; 0 for a slot's file
  std::size_t group = 0;        // the manifest entry of the slots' shared entry
};

std::string slotFileText(std::uint16_t slot, const std::string& file) {
  return "slot " + std::to_string(slot) + " (" + file + ")";
}

// Compares a manifest's files with the archive as it is now.
class Planner {
 public:
  Planner(const std::string& archivePath, const Manifest& manifest, const std::string& folder,
          const StopRequest& stopRequested)
      : manifest_(manifest),
        stopRequested_(stopRequested),
        archive_(openArchive(archivePath)),
        layout_(readLayout(archive_, {stopRequested, {}})),
        name_(platform::archiveFileName(archivePath)) {
    checkStop(stopRequested);
    plan_.archivePath = archivePath;
    plan_.folder = folder;
    plan_.ripperMode = manifest.ripperMode;
    plan_.unpacked = manifest.unpacked;
    listFiles();
    plan_.fileCount = files_.size();
  }

  PutBackPlan plan() && {
    if (!(plan_.layoutRefusal = refusedLayout())) compare();
    if (plan_.layoutRefusal) plan_.items.clear();
    return std::move(plan_);
  }

 private:
  void listFiles() {
    for (std::size_t i = 0; i < manifest_.entries.size(); ++i) {
      const ManifestEntry& entry = manifest_.entries[i];
      if (entry.item == ManifestItem::Bytes) continue;
      if (entry.item == ManifestItem::HiddenEntry) {
        files_.push_back({&entry, entry.file, entry.slot, ++hiddenSeen_[entry.slot], i});
        continue;
      }
      files_.push_back({&entry, entry.file, entry.slot, 0, i});
      for (const SharingSlot& sharing : entry.sharedWith)
        files_.push_back({&entry, sharing.file, sharing.slot, 0, i});
    }
  }

  // Why the manifest does not describe the archive as it is, as far as that
  // shows without comparing files.
  std::optional<std::string> refusedLayout() {
    if (manifest_.archive != name_)
      return "the manifest describes " + manifest_.archive + ", not " + name_;
    if (layout_.unkeepable)
      return name_ + ": " + *layout_.unkeepable + ": it cannot be rewritten without losing bytes";
    rowOfSlot_.assign(std::size_t{kLastEntrySlot} + 1, kNoRow);
    entryOfRow_.assign(layout_.tableRowCount, 0);
    for (std::uint32_t row = 0; row < layout_.tableRowCount; ++row)
      rowOfSlot_[layout_.rows[row].slot] = row;
    for (std::uint32_t i = 0; i < layout_.entries.size(); ++i)
      for (const std::uint32_t row : layout_.tableRowsOf(layout_.entries[i])) entryOfRow_[row] = i;
    if (manifest_.tableSlots) {
      const std::int64_t slots = layout_.tableSize / kSlotSize;
      if (*manifest_.tableSlots != slots)
        return "the manifest describes a table of " + groupedNumber(*manifest_.tableSlots) +
               " slots, " + name_ + " has " + groupedNumber(slots) + " now";
    }
    std::vector<bool> listed(rowOfSlot_.size(), false);
    for (const ListedFile& file : files_) {
      if (file.hiddenIndex != 0) continue;
      if (rowOfSlot_[file.slot] == kNoRow)
        return slotFileText(file.slot, file.file) + " holds no entry in " + name_ + " now";
      listed[file.slot] = true;
    }
    if (manifest_.tableSlots)
      for (std::uint32_t row = 0; row < layout_.tableRowCount; ++row)
        if (!listed[layout_.rows[row].slot])
          return "slot " + std::to_string(layout_.rows[row].slot) + " of " + name_ +
                 " holds an entry that the manifest does not list";
    return std::nullopt;
  }

  void compare() {
    plan_.items.resize(files_.size());
    // Every file is hashed, most of them only to find them unchanged: on
    // every core at once.
    std::vector<std::string> paths;
    paths.reserve(files_.size());
    for (const ListedFile& file : files_) paths.push_back(pathOf(file));
    folderHashes_ = hashFiles(paths, stopRequested_);
    // The slots' files first: where a file put back before split a shared
    // entry tells where the hidden entries after it are now.
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].hiddenIndex == 0) decide(i, rowOfSlot_[files_[i].slot]);
    if ((plan_.layoutRefusal = splitSharing())) return;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].hiddenIndex == 0) continue;
      const std::optional<std::uint32_t> row = hiddenRow(files_[i]);
      if (!row) return;
      decide(i, *row);
    }
    for (PutBackItem& item : plan_.items)
      if (item.verdict == PutBackVerdict::PutBack) findSameBytes(item);
  }

  // Each shared entry of the manifest must still be shared by its slots,
  // but for those whose files went back since and hold entries of their own.
  std::optional<std::string> splitSharing() {
    std::map<std::size_t, std::vector<std::size_t>> filesOfGroup;
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].hiddenIndex == 0) filesOfGroup[files_[i].group].push_back(i);
    for (const auto& [group, files] : filesOfGroup) {
      std::optional<std::uint32_t> entry;
      std::size_t staying = 0;
      for (const std::size_t i : files) {
        if (plan_.items[i].verdict == PutBackVerdict::AlreadyThere && files.size() > 1) continue;
        const std::uint32_t here = entryOfRow_[plan_.items[i].row];
        if (entry && *entry != here)
          return slotFileText(files_[i].slot, files_[i].file) + " no longer shares its entry with " +
                 slotFileText(files_[files.front()].slot, files_[files.front()].file) + " in " +
                 name_;
        entry = here;
        ++staying;
      }
      if (entry && layout_.entries[*entry].sharingCount != staying) {
        const std::size_t first = files.front();
        return slotFileText(files_[first].slot, files_[first].file) + " shares its entry in " +
               name_ + " with a slot the manifest does not name";
      }
      if (entry) entryOfGroup_[group] = *entry;
    }
    return std::nullopt;
  }

  // The row of a hidden entry's file: the K-th hidden entry after the entry
  // of the slot it follows. Sets the layout refusal when there is none.
  std::optional<std::uint32_t> hiddenRow(const ListedFile& file) {
    const auto group = std::ranges::find_if(
        files_, [&](const ListedFile& f) { return f.hiddenIndex == 0 && f.slot == file.slot; });
    std::optional<std::uint32_t> entry;
    if (group != files_.end() && entryOfGroup_.contains(group->group))
      entry = entryOfGroup_.at(group->group);
    else if (rowOfSlot_[file.slot] != kNoRow)
      entry = entryOfRow_[rowOfSlot_[file.slot]];
    const std::string id = std::to_string(file.slot + 1u) + "_" + std::to_string(file.hiddenIndex);
    if (!entry || layout_.entries[*entry].hiddenCount < file.hiddenIndex) {
      plan_.layoutRefusal = "hidden entry " + id + " (" + file.file + ") is not in " + name_ + " now";
      return std::nullopt;
    }
    const PlacedEntry& placed = layout_.entries[*entry];
    if (placed.hiddenCount != hiddenSeen_[file.slot]) {
      plan_.layoutRefusal = name_ + " has " + std::to_string(placed.hiddenCount) +
                            " hidden entries after the entry of slot " +
                            std::to_string(file.slot) + " now, the manifest lists " +
                            std::to_string(hiddenSeen_[file.slot]);
      return std::nullopt;
    }
    return placed.firstHiddenRow + file.hiddenIndex - 1;
  }

  // The three-way comparison of one file: the manifest's hash, the file now,
  // the entry now.
  void decide(std::size_t index, std::uint32_t row) {
    checkStop(stopRequested_);
    const ListedFile& listed = files_[index];
    const ListedEntry& entry = layout_.rows[row];
    PutBackItem& item = plan_.items[index];
    item.file = listed.file;
    item.path = pathOf(listed);
    item.row = row;
    item.rowId = rowId(row, entry);
    const std::optional<EntryPayload> payload = payloadOf(row);
    item.oldSize = payload ? payload->size() : entry.header.storedSize;
    std::unique_ptr<InputFile> file;
    try {
      file = std::make_unique<InputFile>(item.path);
      item.newSize = file->size();
      hashOfFile_[index] = folderHashes_[index] ? *folderHashes_[index]
                                                : hashFileBytes(file->file(), file->size());
    } catch (const Failure& failure) {
      refuse(item, failure.what());
      return;
    }
    const std::uint64_t fileHash = hashOfFile_[index];
    const std::optional<std::uint64_t> recorded = listed.entry->xxh3;
    if (recorded && fileHash == *recorded) return;  // Unchanged
    const std::optional<std::uint64_t> now = payload ? hashOfRow(row) : std::nullopt;
    if (now && payload->size() == file->size() && *now == fileHash) {
      item.verdict = PutBackVerdict::AlreadyThere;
      return;
    }
    // A manifest without hashes cannot tell what changed in the archive.
    if (recorded && (!now || *now != *recorded)) {
      item.verdict = PutBackVerdict::Conflict;
      item.reason = item.file + " was edited, and ID " + item.rowId +
                    " changed in the archive since it was extracted: it is not put back over "
                    "that change";
      return;
    }
    if (!plan_.ripperMode && !file->startsAsWav()) {
      refuse(item, item.file + " is not a WAV file");
      return;
    }
    // A hidden entry is known only as part of a chain of entries of at least one byte.
    if (entry.hidden() && file->size() == 0) {
      refuse(item, item.file + " is empty, and hidden entry " + item.rowId +
                       " needs at least one byte to stay one");
      return;
    }
    item.verdict = PutBackVerdict::PutBack;
    if (!plan_.ripperMode)
      item.formatMismatch = checkFormat(archive_, row, entry, item.path, unpacks(entry));
    if (item.formatMismatch) item.formatMismatch->file = item.file;
  }

  std::string pathOf(const ListedFile& file) const {
    return platform::isAbsolutePath(file.file) ? file.file : plan_.folder + file.file;
  }

  void refuse(PutBackItem& item, std::string reason) {
    item.verdict = PutBackVerdict::Refused;
    item.reason = std::move(reason);
  }

  // The rows whose entries hold the bytes of a file put back. Only entries of
  // the file's size are hashed.
  void findSameBytes(PutBackItem& item) {
    if (rowsBySize_.empty()) {
      for (std::uint32_t row = 0; row < layout_.rows.size(); ++row)
        if (const auto payload = payloadOf(row)) rowsBySize_.emplace_back(payload->size(), row);
      std::sort(rowsBySize_.begin(), rowsBySize_.end());
    }
    const auto index = static_cast<std::size_t>(&item - plan_.items.data());
    const auto first = std::lower_bound(rowsBySize_.begin(), rowsBySize_.end(),
                                        std::pair<std::int64_t, std::uint32_t>(item.newSize, 0));
    const auto last = std::lower_bound(first, rowsBySize_.end(),
                                       std::pair<std::int64_t, std::uint32_t>(item.newSize + 1, 0));
    for (auto it = first; it != last; ++it) {
      checkStop(stopRequested_);
      const std::uint32_t row = it->second;
      if (row == item.row) continue;
      if (hashOfRow(row) == hashOfFile_[index])
        item.sameAsRows.push_back(rowId(row, layout_.rows[row]));
    }
  }

  bool unpacks(const ListedEntry& entry) const {
    return manifest_.unpacked && isPackedType(entry.header.entryType);
  }

  // What extracting the row as the manifest's files were would write;
  // nothing when it cannot be extracted now.
  std::optional<EntryPayload> payloadOf(std::uint32_t row) const {
    const ListedEntry& entry = layout_.rows[row];
    try {
      return checkEntryPayload(layout_.fileSize, entry.offset, entry.header, plan_.ripperMode,
                               manifest_.unpacked, EntryNumber(row));
    } catch (const Failure&) {
      return std::nullopt;
    }
  }

  // The hash of the row's file as extracted now; nothing when it cannot be.
  std::optional<std::uint64_t> hashOfRow(std::uint32_t row) {
    const auto known = hashOfRow_.find(row);
    if (known != hashOfRow_.end()) return known->second;
    std::optional<std::uint64_t> hash;
    if (const auto payload = payloadOf(row)) {
      try {
        hash = hashPayload(archive_.file(), *payload, "ID " + rowId(row, layout_.rows[row]));
      } catch (const Failure&) {
      }
    }
    hashOfRow_.emplace(row, hash);
    return hash;
  }

  const Manifest& manifest_;
  const StopRequest& stopRequested_;
  Archive archive_;
  ArchiveLayout layout_;
  std::string name_;  // the archive's file name
  PutBackPlan plan_;
  std::vector<ListedFile> files_;
  std::map<std::uint16_t, std::uint32_t> hiddenSeen_;  // hidden_after_slot -> its hidden files
  std::vector<std::uint32_t> rowOfSlot_;
  std::vector<std::uint32_t> entryOfRow_;            // table row -> index into layout_.entries
  std::map<std::size_t, std::uint32_t> entryOfGroup_;  // a shared entry's slots -> its entry now
  std::vector<std::optional<std::uint64_t>> folderHashes_;  // by file, read ahead on every core
  std::unordered_map<std::size_t, std::uint64_t> hashOfFile_;
  std::unordered_map<std::uint32_t, std::optional<std::uint64_t>> hashOfRow_;
  std::vector<std::pair<std::int64_t, std::uint32_t>> rowsBySize_;
};

}  // namespace

bool PutBackPlan::refused() const noexcept {
  return layoutRefusal || std::ranges::any_of(items, [](const PutBackItem& item) {
           return item.verdict == PutBackVerdict::Conflict ||
                  item.verdict == PutBackVerdict::Refused;
         });
}

PutBackPlan planPutBack(const std::string& archivePath, const Manifest& manifest,
                        const std::string& folder, const StopRequest& stopRequested) {
  return Planner(archivePath, manifest, folder, stopRequested).plan();
}

ReplaceResult putBackFiles(const PutBackPlan& plan, const std::set<std::size_t>& confirmed,
                           ReplaceOptions rewrite) {
  if (plan.layoutRefusal) throw Failure(FailureKind::BadManifest, *plan.layoutRefusal);
  RowReplacements replacements;
  bool otherFormat = false;
  for (std::size_t i = 0; i < plan.items.size(); ++i) {
    const PutBackItem& item = plan.items[i];
    if (item.verdict != PutBackVerdict::PutBack) continue;
    if (item.needsConfirmation() && !confirmed.contains(i)) continue;
    replacements.emplace(item.row, item.path);
    otherFormat = otherFormat || item.formatMismatch.has_value();
  }
  if (replacements.empty()) return {};
  rewrite.ripperMode = plan.ripperMode;
  rewrite.compress = plan.unpacked;
  // The format check is one switch for the whole rewrite: every take of
  // another format left in was confirmed.
  rewrite.anyFormat = rewrite.anyFormat || otherFormat;
  return replaceRows(plan.archivePath, replacements, rewrite);
}

std::string sizeChangeText(std::int64_t oldSize, std::int64_t newSize) {
  const std::int64_t change = newSize - oldSize;
  if (change == 0) return "same size";
  return (change > 0 ? "+" : "") + groupedNumber(change) + (change == 1 || change == -1 ? " byte" : " bytes");
}

std::string putBackSummary(std::size_t putBack, std::size_t files) {
  return std::to_string(putBack) + " of " + std::to_string(files) +
         (files == 1 ? " entry put back" : " entries put back");
}

}  // namespace zandrop
