// Feeds arbitrary archive files to the core the way the programs read them:
// the input is written to a file, the offset table is walked, each entry's
// header is read, and its payload is checked and saved in both modes. Then
// the way back, whenever the file reads as an archive: replacing row 0 with
// its own bytes, extracting every entry with a manifest and packing the
// manifest, and putting the unedited folder back must each give the same
// bytes back; putting it back with one file edited must give what replacing
// that file's row gives. A
// Failure for a bad entry or a bad name is the core refusing it, as it
// should; the reads, refusals and saved files are checked against the input
// bytes. Everything else is a finding: a crash, a sanitizer report, another
// exception, or a broken promise below, which stops the run with
// __builtin_trap so that the fuzzer keeps the input.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "archive/entry_list.h"
#include "archive/table_walk.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/extract_entry.h"
#include "extract/payload.h"
#include "extract/row_text.h"
#include "extract/save.h"
#include "platform/path.h"
#include "write/layout_manifest.h"
#include "write/manifest.h"
#include "write/pack.h"
#include "write/put_back.h"
#include "write/replace.h"

namespace {

using namespace zandrop;
using Bytes = std::span<const std::uint8_t>;

// Entries past this many are not looked at, so that one input stays fast
// however many slots it fills. Saving costs file-system calls, which
// dominate the run time, and repeats the same paths from entry to entry, so
// only the first few entries are also saved.
constexpr int kMaxEntries = 64;
constexpr int kMaxSavedEntries = 8;
// The round trip writes every entry: only archives of a few rows take it.
constexpr std::size_t kMaxRoundTripRows = 16;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "archive_fuzzer: %s\n", what.c_str());
  __builtin_trap();
}

void expect(bool holds, const char* what) {
  if (!holds) finding(what);
}

// Made once per process. The archive and the saved entries live in separate
// folders, so that no entry name can replace the archive being read, and the
// output folder must be empty again after every input.
struct Scratch {
  std::string root;
  std::string archivePath;
  std::string outFolder;   // ends with "/"
  std::string tripFolder;  // the round trip's files; ends with "/"
  int archiveWriter = -1;  // kept open: rewriting the archive is two calls

  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zandrop-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) finding("cannot make a temp folder in " + pattern);
    root = pattern;
    archivePath = root + "/archive";
    outFolder = root + "/out/";
    if (::mkdir(outFolder.c_str(), 0700) != 0) finding("cannot make " + outFolder);
    tripFolder = root + "/trip/";
    if (::mkdir(tripFolder.c_str(), 0700) != 0) finding("cannot make " + tripFolder);
    archiveWriter = ::open(archivePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (archiveWriter < 0) finding("cannot write " + archivePath);
  }
  ~Scratch() {
    ::close(archiveWriter);
    ::unlink(archivePath.c_str());
    ::rmdir(outFolder.c_str());
    ::rmdir(tripFolder.c_str());
    ::rmdir(root.c_str());
  }
};

const Scratch& sharedScratch() {
  static const Scratch scratch;
  return scratch;
}

// The archive an input stands for: the input itself, except that the first
// gap marker in it becomes a run of zeros almost a read window long. A small
// input can so describe an archive larger than the window, whose reads refill
// the window, with reads on either side of the gap a window length apart, and
// whose large entries are copied by the kernel.
constexpr std::string_view kGapMarker = "\xffGAP";
constexpr std::int64_t kGapSize = Archive::kWindowSize - 256;

class Image {
 public:
  explicit Image(Bytes input) {
    const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
    const std::size_t marker = all.find(kGapMarker);
    if (marker == std::string_view::npos) {
      head_ = input;
    } else {
      head_ = input.first(marker);
      tail_ = input.subspan(marker + kGapMarker.size());
      gap_ = kGapSize;
    }
  }

  std::int64_t size() const { return std::ssize(head_) + gap_ + std::ssize(tail_); }

  // The bytes at [pos, pos + out.size()); anything outside the file reads
  // as 0, as the reader promises.
  void read(std::int64_t pos, std::span<std::uint8_t> out) const {
    std::fill(out.begin(), out.end(), 0);
    copyPiece(head_, 0, pos, out);
    copyPiece(tail_, std::ssize(head_) + gap_, pos, out);
  }

  // Whether the 4 bytes at pos are all past the end or all in the gap.
  bool zerosAt(std::int64_t pos) const {
    return pos >= size() || (pos >= std::ssize(head_) && pos + 4 <= std::ssize(head_) + gap_);
  }

  std::uint32_t uintAt(std::int64_t pos, int width) const {
    std::uint8_t bytes[4] = {};
    read(pos, std::span(bytes, static_cast<std::size_t>(width)));
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
  }

  // The writer takes no lock, so openArchive's exclusive lock still succeeds.
  // The file is overwritten and cut to size rather than emptied first:
  // truncating to 0 makes some file systems flush the file on every close.
  void write(const Scratch& scratch) const {
    writeAt(scratch, head_, 0);
    // Cutting the file after the head leaves the gap a hole that reads as 0.
    if (gap_ != 0) resize(scratch, std::ssize(head_));
    writeAt(scratch, tail_, std::ssize(head_) + gap_);
    resize(scratch, size());
  }

 private:
  static void copyPiece(Bytes piece, std::int64_t pieceStart, std::int64_t pos,
                        std::span<std::uint8_t> out) {
    const std::int64_t from = std::max(pos, pieceStart);
    const std::int64_t to = std::min(pos + std::ssize(out), pieceStart + std::ssize(piece));
    if (from < to)
      std::memcpy(out.data() + (from - pos), piece.data() + (from - pieceStart),
                  static_cast<std::size_t>(to - from));
  }

  static void writeAt(const Scratch& scratch, Bytes bytes, std::int64_t pos) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t put = ::pwrite(scratch.archiveWriter, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(pos) + static_cast<off_t>(done));
      if (put <= 0) finding("cannot write " + scratch.archivePath);
      done += static_cast<std::size_t>(put);
    }
  }
  static void resize(const Scratch& scratch, std::int64_t size) {
    if (::ftruncate(scratch.archiveWriter, static_cast<off_t>(size)) != 0)
      finding("cannot cut " + scratch.archivePath + " to size");
  }

  Bytes head_;
  Bytes tail_;
  std::int64_t gap_ = 0;
};

// Part of the input as a text from outside. Paths and typed text end at a
// NUL, so such a text never holds one.
std::string_view slice(std::string_view all, std::size_t from, std::size_t count) {
  if (from >= all.size()) return {};
  const std::string_view part = all.substr(from, count);
  return part.substr(0, part.find('\0'));
}

void checkNames(std::string_view name, std::string_view number) {
  const std::string fileName = platform::archiveFileName(name);
  expect(fileName.find('/') == std::string::npos && name.ends_with(fileName),
         "archiveFileName is not what follows the last /");
  // The folders above an archive never decide its mode.
  expect(ripperModeForArchive(name) == ripperModeForArchive(fileName),
         "ripperModeForArchive looks past the file name");
  if (fileName.ends_with(".vox"))
    expect(!ripperModeForArchive(name), "a .vox archive in ripper mode");

  const std::string folder = platform::folderWithSeparator(name);
  expect(folder.ends_with('/') && (folder == "/" || !folder.ends_with("//")),
         "folderWithSeparator does not end in exactly one /");

  try {
    // A number the list shows must read back as itself.
    const std::int32_t value = strToInt32(number);
    expect(strToInt32(std::to_string(value)) == value,
           "strToInt32 does not read back its own text");
  } catch (const Failure&) {
  }
}

// The saved file must hold the entry's stored bytes, the first one replaced
// by "R" in voice mode. They are worked out from the entry, not from the
// payload, so a wrong payload shows as well as a wrong copy.
void checkSavedFile(const std::string& path, const Image& file, std::int32_t offset,
                    std::int32_t storedSize, bool ripperMode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) finding("no file at " + path + " after saving");
  // One byte more than expected is asked for, so a file too long shows too.
  std::vector<std::uint8_t> saved(static_cast<std::size_t>(storedSize) + 1);
  const ssize_t got = ::pread(fd, saved.data(), saved.size(), 0);
  ::close(fd);
  expect(got == storedSize, "saved file is not stored-size bytes long");

  std::vector<std::uint8_t> expected(static_cast<std::size_t>(storedSize));
  file.read(static_cast<std::int64_t>(offset) + kEntryHeaderSize, expected);
  if (!ripperMode) expected[0] = 'R';
  expect(std::equal(expected.begin(), expected.end(), saved.begin()),
         "saved bytes differ from the entry's");
}

// The payload rule worked out from the entry itself: which failure, if any,
// reading the payload must end in. The header must be in the file, whatever
// the sizes it reads as; of the stored bytes, only those it copies: all of
// them, less the first in voice mode.
std::optional<FailureKind> expectedRefusal(const Image& file, std::int32_t offset,
                                           std::int32_t storedSize, bool ripperMode) {
  const std::int64_t headerEnd = std::int64_t{offset} + kEntryHeaderSize;
  const std::int64_t firstCopied = headerEnd + (ripperMode ? 0 : 1);
  const std::int64_t end = headerEnd + storedSize;
  if (offset < 0 || headerEnd > file.size()) return FailureKind::ReadFailed;
  if (storedSize < 0) return FailureKind::OutOfMemory;
  if (!ripperMode && storedSize == 0) return FailureKind::EmptyEntry;
  if (end > firstCopied && end > file.size()) return FailureKind::ReadFailed;
  return std::nullopt;
}

// Checks the entry in both modes and saves what passes; returns whether
// anything was saved.
bool checkInBothModes(Archive& archive, const Image& file, std::uint16_t slot, std::int32_t offset,
                      std::int32_t storedSize, std::string_view name, std::string_view extension,
                      bool save) {
  bool saved = false;
  const std::string& folder = sharedScratch().outFolder;
  for (const bool ripperMode : {false, true}) {
    // A refused entry must be a bad one, refused for the right reason, and an
    // accepted one a sound one: both ways show a rule that is off by one.
    const std::optional<FailureKind> refusal =
        expectedRefusal(file, offset, storedSize, ripperMode);
    EntryPayload payload;
    try {
      payload = readEntryPayload(archive, offset, storedSize, ripperMode, slot);
    } catch (const Failure& failure) {
      expect(refusal == failure.kind(), "entry refused that is sound, or for the wrong reason");
      continue;
    }
    expect(!refusal, "bad entry accepted");
    expect(payload.size() == storedSize, "payload size differs from the stored size");

    const std::string_view suffix = ripperMode ? extension : kVoiceSuffix;
    try {
      checkSuffix(suffix);
    } catch (const Failure&) {
      expect(suffix.find('/') != std::string_view::npos, "extension without a / refused");
      continue;
    }
    // A checked suffix keeps the file in the output folder itself.
    const std::string path = entryFilePath(folder, name, slot, suffix);
    expect(path.starts_with(folder) && path.find('/', folder.size()) == std::string::npos,
           "entry file path leaves the output folder");
    if (!save) continue;

    // The payload passed its checks, the archive cannot shrink here and the
    // name is short and free: saving has no reason left to fail.
    try {
      saveEntryFile(archive, payload, path);
    } catch (const Failure& failure) {
      finding(std::string("saving a checked payload failed: ") + failure.what());
    }
    checkSavedFile(path, file, offset, storedSize, ripperMode);
    ::unlink(path.c_str());
    saved = true;
  }
  return saved;
}

void expectEmptyFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) finding("cannot list " + folder);
  std::string left;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") left = name;
  }
  ::closedir(dir);
  if (!left.empty()) finding("a file was left behind in the output folder: " + left);
}

// The whole archive as bytes.
std::string wholeImage(const Image& file) {
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  file.read(0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  return bytes;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) finding("cannot write " + path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) finding("cannot write " + path);
}

std::string readWholeFile(const std::string& path) {
  std::string bytes;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) finding("cannot read " + path);
  char piece[65536];
  for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, in)) > 0;)
    bytes.append(piece, got);
  std::fclose(in);
  return bytes;
}

void removeFolderContents(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) finding("cannot list " + folder);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) ::unlink((folder + name).c_str());
}

// Replacing row 0 of a copy of the archive with the bytes extraction writes
// for it gives the same file back; a layout that no rewrite can keep is
// refused and left as it was.
void checkIdentityReplace(const ArchiveLayout& layout, const std::string& bytes, bool ripperMode,
                          bool damaged) {
  if (layout.rows.empty() || (damaged && !layout.unkeepable)) return;
  const std::string& folder = sharedScratch().tripFolder;
  const ListedEntry& row = layout.rows.front();
  const std::string copy = folder + "copy.hqr";
  writeWholeFile(copy, bytes);
  const bool keepable = !layout.unkeepable;
  std::string own;
  if (keepable) {
    own = bytes.substr(static_cast<std::size_t>(row.offset) + kEntryHeaderSize,
                       static_cast<std::size_t>(row.header.storedSize));
    if (!ripperMode && !own.empty()) own[0] = 'R';
  }
  writeWholeFile(folder + "row0", own);
  try {
    replaceRows(copy, {{0, folder + "row0"}}, ripperMode);
    expect(keepable, "a layout no rewrite can keep was rewritten");
  } catch (const Failure& failure) {
    const bool emptyVoiceRow = !ripperMode && row.header.storedSize == 0;
    expect(!keepable || emptyVoiceRow, "replacing row 0 with its own bytes failed");
  }
  expect(readWholeFile(copy) == bytes, "replacing row 0 with its own bytes changed the archive");
  removeFolderContents(folder);
}

// Puts the extracted folder back into a copy of the archive, which the
// manifest names ("archive"): unedited, nothing is written; with one file
// edited, that entry alone changes, as replacing its row with the file does.
void checkPutBack(const Manifest& manifest, const std::string& bytes, bool ripperMode) {
  const std::string& folder = sharedScratch().tripFolder;
  const std::string copy = folder + "archive";
  writeWholeFile(copy, bytes);
  PutBackPlan plan;
  try {
    plan = planPutBack(copy, manifest, folder);
    expect(!plan.layoutRefusal && !plan.refused(), "an extraction's own folder was refused");
    expect(std::all_of(plan.items.begin(), plan.items.end(),
                       [](const PutBackItem& item) {
                         return item.verdict == PutBackVerdict::Unchanged;
                       }),
           "a file of an unedited folder is not unchanged");
    expect(putBackFiles(plan, {}, {}).unchanged(), "an unedited folder was put back");
  } catch (const Failure& failure) {
    finding(std::string("putting back an unedited folder failed: ") + failure.what());
  }
  expect(readWholeFile(copy) == bytes, "putting back an unedited folder changed the archive");
  if (plan.items.empty()) return;

  // One file edited: a WAV file's start in voice mode, so that it may go back.
  const std::size_t edited = bytes.size() % plan.items.size();
  const std::string path = plan.items[edited].path;
  const std::uint32_t row = plan.items[edited].row;
  const std::string take =
      (ripperMode ? readWholeFile(path) : std::string("RIFF\x04\0\0\0WAVE", 12)) + "!";
  if (readWholeFile(path) == take) return;  // not an edit
  writeWholeFile(path, take);
  const std::string expected = folder + "expected";
  writeWholeFile(expected, bytes);
  try {
    plan = planPutBack(copy, manifest, folder);
    expect(!plan.refused(), "a folder with one edited file was refused");
    for (std::size_t i = 0; i < plan.items.size(); ++i)
      expect(plan.items[i].verdict ==
                 (i == edited ? PutBackVerdict::PutBack : PutBackVerdict::Unchanged),
             "put back of one edited file does not take that file alone");
    std::set<std::size_t> confirmed = {edited};
    putBackFiles(plan, confirmed, {});
    ReplaceOptions replace;
    replace.ripperMode = ripperMode;
    replace.anyFormat = true;
    replaceRows(expected, {{row, path}}, replace);
  } catch (const Failure& failure) {
    finding(std::string("putting back one edited file failed: ") + failure.what());
  }
  expect(readWholeFile(copy) == readWholeFile(expected),
         "putting back one edited file differs from replacing its row");
}

// Extracts every row with a manifest, as "extract --manifest" does, and packs
// the manifest, as "pack --manifest" does: the archive comes back byte for
// byte. Skipped when an entry fails to extract: then no manifest is written.
void checkManifestRoundTrip(Archive& archive, const ArchiveLayout& layout, const std::string& bytes,
                            bool ripperMode) {
  const std::string& folder = sharedScratch().tripFolder;
  const ExtractionTarget target{ripperMode, folder, "archive", ripperMode ? ".bin" : ".wav"};
  Manifest manifest{"archive", ripperMode, {}};
  std::vector<ManifestEntry> rowEntries;
  try {
    for (const ListedEntry& row : layout.rows) {
      const std::string path = extractEntryFile(archive, row.offset, row.header,
                                                {row.slot + 1u, row.hiddenIndex}, target);
      rowEntries.push_back(describeExtractedEntry(archive, row, path, ripperMode));
    }
    describeLayout(archive, layout, rowEntries, folder, manifest);
  } catch (const Failure&) {
    removeFolderContents(folder);
    return;
  }
  const std::string manifestPath = folder + manifestFileName("archive");
  const std::string packedPath = folder + "packed";
  Manifest written;
  try {
    writeManifest(manifest, manifestPath);
    written = readManifest(manifestPath);
    packManifest(packedPath, written, folder);
  } catch (const Failure& failure) {
    finding(std::string("packing an extraction's own manifest failed: ") + failure.what());
  }
  expect(readWholeFile(packedPath) == bytes, "the manifest round trip changed the archive");
  checkPutBack(written, bytes, ripperMode);
  removeFolderContents(folder);
}

// The way back, on archives small enough for it to be quick: whenever the
// file reads as an archive, rewriting it keeps every byte.
void checkRoundTrip(Archive& archive, const Image& file, bool ripperMode) {
  std::uint32_t slot = 0;
  // Slots past the end of the file read as empty: the walk ends there.
  const ArchiveLayout layout = readLayout(
      archive, {[&] { return 4 * static_cast<std::int64_t>(slot++) >= file.size(); }, {}});
  if (layout.end != WalkEnd::StopSlot || layout.rows.size() > kMaxRoundTripRows) return;
  const std::string bytes = wholeImage(file);
  const bool damaged = std::any_of(layout.entries.begin(), layout.entries.end(),
                                   [](const PlacedEntry& entry) { return entry.damaged; });
  checkIdentityReplace(layout, bytes, ripperMode, damaged);
  if (!layout.unkeepable && !damaged) checkManifestRoundTrip(archive, layout, bytes, ripperMode);
}

// Returns whether any entry was saved.
bool run(Bytes input) {
  const Scratch& scratch = sharedScratch();
  const Image file(input);
  file.write(scratch);

  // The last bytes of the input double as the texts that come from outside:
  // an archive name, the user's extension and a number read back from the list.
  const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
  const std::string_view tail = all.substr(all.size() - std::min<std::size_t>(all.size(), 40));
  const std::string_view name = slice(tail, 0, 16);
  const std::string_view extension = slice(tail, 16, 12);
  checkNames(name, tail.substr(std::min<std::size_t>(tail.size(), 28)));

  Archive archive = openArchive(scratch.archivePath);
  expect(archive.size() == file.size(), "archive size differs from the file written");

  std::uint32_t turns = 0;
  int entries = 0;
  bool saved = false;
  TableWalkSteps steps;
  steps.turnStart = [&] { ++turns; };
  // Slots past the end read as 0, so none of them can give an entry: the
  // walk stops there instead of reading up to 65,536 empty slots. It stops
  // at the gap too; the slots beyond it are the same code at a high cost.
  steps.stopRequested = [&] {
    return entries >= kMaxEntries || file.zerosAt(4 * (static_cast<std::int64_t>(turns) - 1));
  };
  steps.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    ++entries;
    expect(static_cast<std::uint32_t>(slot) == turns - 1,
           "entry handed out under another slot number");
    const auto slotValue =
        static_cast<std::int32_t>(file.uintAt(4 * static_cast<std::int64_t>(slot), 4));
    expect(offset != 0 && offset != archive.size() && offset == slotValue,
           "walk handed out an offset the slot does not hold");

    // A header at a negative offset reads as all zeros, like one past the end.
    const EntryHeader header = readEntryHeader(archive, offset);
    const auto field = [&](int from, int width) {
      return offset < 0 ? 0u : file.uintAt(static_cast<std::int64_t>(offset) + from, width);
    };
    expect(header.originalSize == static_cast<std::int32_t>(field(0, 4)) &&
               header.storedSize == static_cast<std::int32_t>(field(4, 4)) &&
               header.entryType == field(8, 2),
           "entry header differs from the archive bytes");

    saved |= checkInBothModes(archive, file, slot, offset, header.storedSize, name, extension,
                              entries <= kMaxSavedEntries);
  };
  walkOffsetTable(archive, steps);
  checkRoundTrip(archive, file, input.size() % 2 == 0);
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every failure a bad archive or name may cause is caught where it can
  // arise; one that gets here came from opening the fuzzer's own file.
  bool saved = false;
  try {
    saved = run(Bytes(data, size));
  } catch (const std::exception& error) {
    finding(std::string("unexpected exception: ") + error.what());
  }
  if (saved) expectEmptyFolder(sharedScratch().outFolder);
  return 0;
}
