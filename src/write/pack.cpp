#include "write/pack.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "archive/packed_format.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/leftovers.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "write/content_hash.h"
#include "write/format_check.h"
#include "write/input_file.h"
#include "write/layout_writer.h"
#include "write/packed_file.h"

namespace zandrop {

namespace {

Failure emptyLeadFile(const std::string& path) {
  return {FailureKind::InputFailed,
          path + " is empty: it has no first byte for the manifest's lead_byte to replace"};
}

EntryHeader packedHeader(const ManifestEntry& entry, std::int64_t fileSize) {
  const auto storedSize = static_cast<std::int32_t>(fileSize);  // the writer checks the range
  EntryHeader header;
  header.entryType = entry.type.value_or(0);
  const bool edited = header.entryType == 0 && entry.storedSize && *entry.storedSize != fileSize;
  header.originalSize = edited ? storedSize : entry.originalSize.value_or(storedSize);
  return header;
}

// The files a manifest names, read relative to its folder.
class ManifestFiles {
 public:
  ManifestFiles(const Manifest& manifest, std::string folder, const StopRequest& stopRequested)
      : manifest_(manifest), folder_(std::move(folder)), stopRequested_(stopRequested) {}

  std::unique_ptr<InputFile> open(const std::string& name) const {
    return std::make_unique<InputFile>(platform::isAbsolutePath(name) ? name : folder_ + name);
  }

  // Appends the entry a manifest item describes, its bytes from file.
  void addEntry(LayoutWriter& writer, const ManifestEntry& entry, const InputFile& file) const {
    // A voice manifest lists the WAV files of a voice archive: anything else
    // would give the game an entry it cannot play. A file that is as it was
    // extracted goes back whatever it holds, as voice archives hold some
    // entries that are no WAV files.
    std::optional<std::byte> firstByte;
    if (!manifest_.ripperMode) {
      if (entry.leadByte && file.size() == 0) throw emptyLeadFile(file.path());
      if (!file.startsAsWav() && !(entry.xxh3 && hashOf(file) == *entry.xxh3))
        throw notAWavFile(file.path());
      if (entry.leadByte) firstByte = static_cast<std::byte>(*entry.leadByte);
    }
    // The file of an unpacked entry holds its original bytes: the folder
    // has no stored bytes to keep, so it is packed again even when unchanged.
    const std::uint16_t type = entry.type.value_or(0);
    if (manifest_.unpacked && isPackedType(type))
      addPackedFile(writer, file, type, firstByte, stopRequested_);
    else
      writer.addEntry(packedHeader(entry, file.size()), file.bytes(firstByte));
  }

  static std::uint64_t hashOf(const InputFile& file) {
    return hashFileBytes(file.file(), file.size());
  }

 private:
  const Manifest& manifest_;
  std::string folder_;
  const StopRequest& stopRequested_;
};

// A slot whose file no longer holds its shared entry's bytes: it gets an
// entry of its own, after every other.
struct OwnEntry {
  std::uint16_t slot;
  std::string file;
  const ManifestEntry* entry;
};

// Appends an entry that slots point at. Slots that share it stay together
// while their files hold the same bytes: the bytes recorded at extraction, as
// long as one file still holds them, else the entry's own file. Each other
// slot is left in own for an entry of its own.
void addTableEntry(LayoutWriter& writer, const ManifestFiles& files, const ManifestEntry& entry,
                   std::vector<OwnEntry>& own) {
  std::unique_ptr<InputFile> file = files.open(entry.file);
  if (entry.sharedWith.empty()) {
    writer.pointSlotsHere(std::span(&entry.slot, 1));
    files.addEntry(writer, entry, *file);
    return;
  }
  std::vector<SharingSlot> sharing{{entry.slot, entry.file}};
  sharing.insert(sharing.end(), entry.sharedWith.begin(), entry.sharedWith.end());
  std::vector<std::uint64_t> hashes{ManifestFiles::hashOf(*file)};
  for (std::size_t i = 1; i < sharing.size(); ++i)
    hashes.push_back(ManifestFiles::hashOf(*files.open(sharing[i].file)));
  std::size_t kept = 0;
  if (entry.xxh3)
    for (std::size_t i = 0; i < hashes.size(); ++i)
      if (hashes[i] == *entry.xxh3) {
        kept = i;
        break;
      }
  std::vector<std::uint16_t> slots;
  for (std::size_t i = 0; i < sharing.size(); ++i) {
    if (hashes[i] == hashes[kept])
      slots.push_back(sharing[i].slot);
    else
      own.push_back({sharing[i].slot, sharing[i].file, &entry});
  }
  if (kept != 0) file = files.open(sharing[kept].file);
  writer.pointSlotsHere(slots);
  files.addEntry(writer, entry, *file);
}

// A manifest with "table_slots": its items in file order, the table as it
// was, and every slot at its entry.
void packLayout(LayoutWriter& writer, const Manifest& manifest, const ManifestFiles& files,
                const StopRequest& stopRequested) {
  std::vector<OwnEntry> own;
  for (const ManifestEntry& entry : manifest.entries) {
    checkStop(stopRequested);
    switch (entry.item) {
      case ManifestItem::Bytes:
        if (entry.bytes) {
          writer.addBytes(std::as_bytes(std::span(*entry.bytes)));
        } else {
          const auto file = files.open(entry.file);
          writer.addBytes(file->file(), 0, file->size());
          writer.copyPendingBytes();
        }
        break;
      case ManifestItem::HiddenEntry:
        files.addEntry(writer, entry, *files.open(entry.file));
        break;
      case ManifestItem::TableEntry:
        addTableEntry(writer, files, entry, own);
        break;
    }
  }
  for (const OwnEntry& slot : own) {
    checkStop(stopRequested);
    writer.pointSlotsHere(std::span(&slot.slot, 1));
    files.addEntry(writer, *slot.entry, *files.open(slot.file));
  }
}

// Refuses an edited take whose WAV format is not the one its entry was
// extracted in: the game would play it wrong. Only the headers of the files
// are read, and a file's hash only when its format differs; an entry without
// a recorded format, and a file that is no WAV file, are not checked here.
void checkFormats(const Manifest& manifest, const ManifestFiles& files,
                  const StopRequest& stopRequested) {
  const auto check = [&](const ManifestEntry& entry, const std::string& name,
                         const std::string& id) {
    const auto file = files.open(name);
    const WavReading reading = readWav(file->file(), file->size());
    if (!reading || reading.format->sameFormat(*entry.wavFormat)) return;
    if (entry.xxh3 && ManifestFiles::hashOf(*file) == *entry.xxh3) return;  // as extracted
    throw Failure(FailureKind::FormatMismatch,
                  formatMismatchText({file->path(), id, *reading.format, *entry.wavFormat}));
  };
  std::uint32_t hiddenIndex = 0;  // K of the hidden entry N_K, in file order
  for (const ManifestEntry& entry : manifest.entries) {
    hiddenIndex = entry.item == ManifestItem::HiddenEntry ? hiddenIndex + 1 : 0;
    if (!entry.wavFormat || entry.item == ManifestItem::Bytes) continue;
    checkStop(stopRequested);
    const std::string id = std::to_string(entry.slot + 1);
    if (entry.item == ManifestItem::HiddenEntry) {
      check(entry, entry.file, id + "_" + std::to_string(hiddenIndex));
      continue;
    }
    check(entry, entry.file, id);
    for (const SharingSlot& sharing : entry.sharedWith)
      check(entry, sharing.file, std::to_string(sharing.slot + 1));
  }
}

}  // namespace

void checkStop(const StopRequest& stopRequested) {
  if (stopRequested && stopRequested()) throw interrupted();
}

void packFiles(const std::string& outputPath, const std::vector<std::string>& files,
               const StopRequest& stopRequested) {
  removeLeftovers(platform::folderOfPath(outputPath));
  OutputFile out(outputPath);
  LayoutWriter writer(out, static_cast<std::int64_t>(files.size()) - 1);
  writer.stopWhen(stopRequested);
  for (std::size_t slot = 0; slot < files.size(); ++slot) {
    checkStop(stopRequested);
    const InputFile file(files[slot]);
    const auto size = static_cast<std::int32_t>(file.size());
    writer.add(static_cast<std::uint16_t>(slot), {size, size, 0}, file.bytes());
  }
  writer.finish();
  out.commit();
}

void packManifest(const std::string& outputPath, const Manifest& manifest,
                  const std::string& folder, const StopRequest& stopRequested, bool anyFormat) {
  const ManifestFiles files(manifest, folder, stopRequested);
  if (!manifest.ripperMode && !anyFormat) checkFormats(manifest, files, stopRequested);
  removeLeftovers(platform::folderOfPath(outputPath));
  OutputFile out(outputPath);
  if (manifest.tableSlots) {
    LayoutWriter writer(out, TableSlots{*manifest.tableSlots});
    writer.stopWhen(stopRequested);
    packLayout(writer, manifest, files, stopRequested);
    writer.finish();
  } else {
    LayoutWriter writer(out, manifest.entries.empty() ? -1 : manifest.entries.back().slot);
    writer.stopWhen(stopRequested);
    for (const ManifestEntry& entry : manifest.entries) {
      checkStop(stopRequested);
      writer.pointSlotsHere(std::span(&entry.slot, 1));
      files.addEntry(writer, entry, *files.open(entry.file));
    }
    writer.finish();
  }
  out.commit();
}

}  // namespace zandrop
