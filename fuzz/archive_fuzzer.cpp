// Feeds arbitrary archive files to the core the way the programs read them:
// the input is written to a file, the offset table is walked, each entry's
// header is read, and its payload is checked and saved in both modes. A
// TFailure for a bad entry or a bad name is the core refusing it, as it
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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/failure.h"
#include "archive/table_walk.h"
#include "extract/entry_name.h"
#include "extract/payload.h"
#include "extract/row_text.h"
#include "extract/save.h"

namespace {

using namespace zandrop;
using TBytes = std::span<const std::uint8_t>;

// Entries past this many are not looked at, so that one input stays fast
// however many slots it fills. Saving costs file-system calls, which
// dominate the run time, and repeats the same paths from entry to entry, so
// only the first few entries are also saved.
constexpr int kMaxEntries = 64;
constexpr int kMaxSavedEntries = 8;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "archive_fuzzer: %s\n", what.c_str());
  __builtin_trap();
}

void Expect(bool holds, const char* what) {
  if (!holds) Finding(what);
}

// Made once per process. The archive and the saved entries live in separate
// folders, so that no entry name can replace the archive being read, and the
// output folder must be empty again after every input.
struct TScratch {
  std::string Root;
  std::string ArchivePath;
  std::string OutFolder;  // ends with "/"
  int ArchiveWriter = -1;  // kept open: rewriting the archive is two calls

  TScratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zandrop-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Finding("cannot make a temp folder in " + pattern);
    Root = pattern;
    ArchivePath = Root + "/archive";
    OutFolder = Root + "/out/";
    if (::mkdir(OutFolder.c_str(), 0700) != 0) Finding("cannot make " + OutFolder);
    ArchiveWriter = ::open(ArchivePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (ArchiveWriter < 0) Finding("cannot write " + ArchivePath);
  }
  ~TScratch() {
    ::close(ArchiveWriter);
    ::unlink(ArchivePath.c_str());
    ::rmdir(OutFolder.c_str());
    ::rmdir(Root.c_str());
  }
};

const TScratch& Scratch() {
  static const TScratch scratch;
  return scratch;
}

// The archive an input stands for: the input itself, except that the first
// gap marker in it becomes a run of zeros almost a read window long. A small
// input can so describe an archive larger than the window, whose reads refill
// the window, with reads on either side of the gap a window length apart, and
// whose large entries are copied by the kernel.
constexpr std::string_view kGapMarker = "\xffGAP";
constexpr std::int64_t kGapSize = TArchive::kWindowSize - 256;

class TImage {
 public:
  explicit TImage(TBytes input) {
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

  std::int64_t Size() const { return std::ssize(head_) + gap_ + std::ssize(tail_); }

  // The bytes at [pos, pos + out.size()); anything outside the file reads
  // as 0, as the reader promises.
  void Read(std::int64_t pos, std::span<std::uint8_t> out) const {
    std::fill(out.begin(), out.end(), 0);
    CopyPiece(head_, 0, pos, out);
    CopyPiece(tail_, std::ssize(head_) + gap_, pos, out);
  }

  // Whether the 4 bytes at pos are all past the end or all in the gap.
  bool ZerosAt(std::int64_t pos) const {
    return pos >= Size() || (pos >= std::ssize(head_) && pos + 4 <= std::ssize(head_) + gap_);
  }

  std::uint32_t UIntAt(std::int64_t pos, int width) const {
    std::uint8_t bytes[4] = {};
    Read(pos, std::span(bytes, static_cast<std::size_t>(width)));
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
  }

  // The writer takes no lock, so OpenArchive's exclusive lock still succeeds.
  // The file is overwritten and cut to size rather than emptied first:
  // truncating to 0 makes some file systems flush the file on every close.
  void Write(const TScratch& scratch) const {
    WriteAt(scratch, head_, 0);
    // Cutting the file after the head leaves the gap a hole that reads as 0.
    if (gap_ != 0) Resize(scratch, std::ssize(head_));
    WriteAt(scratch, tail_, std::ssize(head_) + gap_);
    Resize(scratch, Size());
  }

 private:
  static void CopyPiece(TBytes piece, std::int64_t pieceStart, std::int64_t pos,
                        std::span<std::uint8_t> out) {
    const std::int64_t from = std::max(pos, pieceStart);
    const std::int64_t to = std::min(pos + std::ssize(out), pieceStart + std::ssize(piece));
    if (from < to)
      std::memcpy(out.data() + (from - pos), piece.data() + (from - pieceStart),
                  static_cast<std::size_t>(to - from));
  }

  static void WriteAt(const TScratch& scratch, TBytes bytes, std::int64_t pos) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t put = ::pwrite(scratch.ArchiveWriter, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(pos) + static_cast<off_t>(done));
      if (put <= 0) Finding("cannot write " + scratch.ArchivePath);
      done += static_cast<std::size_t>(put);
    }
  }
  static void Resize(const TScratch& scratch, std::int64_t size) {
    if (::ftruncate(scratch.ArchiveWriter, static_cast<off_t>(size)) != 0)
      Finding("cannot cut " + scratch.ArchivePath + " to size");
  }

  TBytes head_;
  TBytes tail_;
  std::int64_t gap_ = 0;
};

// Part of the input as a text from outside. Paths and typed text end at a
// NUL, so such a text never holds one.
std::string_view Slice(std::string_view all, std::size_t from, std::size_t count) {
  if (from >= all.size()) return {};
  const std::string_view part = all.substr(from, count);
  return part.substr(0, part.find('\0'));
}

void CheckNames(std::string_view name, std::string_view number) {
  const std::string fileName = ArchiveFileName(name);
  Expect(fileName.find('/') == std::string::npos && name.ends_with(fileName),
         "ArchiveFileName is not what follows the last /");
  // The folders above an archive never decide its mode.
  Expect(RipperModeForArchive(name) == RipperModeForArchive(fileName),
         "RipperModeForArchive looks past the file name");
  if (fileName.ends_with(".vox"))
    Expect(!RipperModeForArchive(name), "a .vox archive in ripper mode");

  const std::string folder = FolderWithSeparator(name);
  Expect(folder.ends_with('/') && (folder == "/" || !folder.ends_with("//")),
         "FolderWithSeparator does not end in exactly one /");

  try {
    // A number the list shows must read back as itself.
    const std::int32_t value = StrToInt32(number);
    Expect(StrToInt32(std::to_string(value)) == value,
           "StrToInt32 does not read back its own text");
  } catch (const TFailure&) {
  }
}

// The saved file must hold the entry's stored bytes, the first one replaced
// by "R" in voice mode. They are worked out from the entry, not from the
// payload, so a wrong payload shows as well as a wrong copy.
void CheckSavedFile(const std::string& path, const TImage& file, std::int32_t offset,
                    std::int32_t storedSize, bool ripperMode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Finding("no file at " + path + " after saving");
  // One byte more than expected is asked for, so a file too long shows too.
  std::vector<std::uint8_t> saved(static_cast<std::size_t>(storedSize) + 1);
  const ssize_t got = ::pread(fd, saved.data(), saved.size(), 0);
  ::close(fd);
  Expect(got == storedSize, "saved file is not stored-size bytes long");

  std::vector<std::uint8_t> expected(static_cast<std::size_t>(storedSize));
  file.Read(static_cast<std::int64_t>(offset) + kEntryHeaderSize, expected);
  if (!ripperMode) expected[0] = 'R';
  Expect(std::equal(expected.begin(), expected.end(), saved.begin()),
         "saved bytes differ from the entry's");
}

// The payload rule worked out from the entry itself: which failure, if any,
// reading the payload must end in. Only the bytes it copies must be in the
// file: the stored ones, less the first in voice mode.
std::optional<FailureKind> Refusal(const TImage& file, std::int32_t offset, std::int32_t storedSize,
                                   bool ripperMode) {
  const std::int64_t firstCopied = offset + kEntryHeaderSize + (ripperMode ? 0 : 1);
  const std::int64_t end = offset + kEntryHeaderSize + storedSize;
  if (storedSize < 0) return FailureKind::OutOfMemory;
  if (!ripperMode && storedSize == 0) return FailureKind::EmptyEntry;
  if (offset < 0 || (end > firstCopied && end > file.Size())) return FailureKind::ReadFailed;
  return std::nullopt;
}

// Checks the entry in both modes and saves what passes; returns whether
// anything was saved.
bool CheckInBothModes(TArchive& archive, const TImage& file, std::uint16_t slot,
                      std::int32_t offset, std::int32_t storedSize, std::string_view name,
                      std::string_view extension, bool save) {
  bool saved = false;
  const std::string& folder = Scratch().OutFolder;
  for (const bool ripperMode : {false, true}) {
    // A refused entry must be a bad one, refused for the right reason, and an
    // accepted one a sound one: both ways show a rule that is off by one.
    const std::optional<FailureKind> refusal = Refusal(file, offset, storedSize, ripperMode);
    TEntryPayload payload;
    try {
      payload = ReadEntryPayload(archive, offset, storedSize, ripperMode);
    } catch (const TFailure& failure) {
      Expect(refusal == failure.Kind(), "entry refused that is sound, or for the wrong reason");
      continue;
    }
    Expect(!refusal, "bad entry accepted");
    Expect(payload.Size() == storedSize, "payload size differs from the stored size");

    const std::string_view suffix = ripperMode ? extension : kVoiceSuffix;
    try {
      CheckSuffix(suffix);
    } catch (const TFailure&) {
      Expect(suffix.find('/') != std::string_view::npos, "extension without a / refused");
      continue;
    }
    // A checked suffix keeps the file in the output folder itself.
    const std::string path = EntryFilePath(folder, name, slot, suffix);
    Expect(path.starts_with(folder) && path.find('/', folder.size()) == std::string::npos,
           "entry file path leaves the output folder");
    if (!save) continue;

    // The payload passed its checks, the archive cannot shrink here and the
    // name is short and free: saving has no reason left to fail.
    try {
      SaveEntryFile(archive, payload, path);
    } catch (const TFailure& failure) {
      Finding(std::string("saving a checked payload failed: ") + failure.what());
    }
    CheckSavedFile(path, file, offset, storedSize, ripperMode);
    ::unlink(path.c_str());
    saved = true;
  }
  return saved;
}

void ExpectEmptyFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) Finding("cannot list " + folder);
  std::string left;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") left = name;
  }
  ::closedir(dir);
  if (!left.empty()) Finding("a file was left behind in the output folder: " + left);
}

// Returns whether any entry was saved.
bool Run(TBytes input) {
  const TScratch& scratch = Scratch();
  const TImage file(input);
  file.Write(scratch);

  // The last bytes of the input double as the texts that come from outside:
  // an archive name, the user's extension and a number read back from the list.
  const std::string_view all(reinterpret_cast<const char*>(input.data()), input.size());
  const std::string_view tail = all.substr(all.size() - std::min<std::size_t>(all.size(), 40));
  const std::string_view name = Slice(tail, 0, 16);
  const std::string_view extension = Slice(tail, 16, 12);
  CheckNames(name, tail.substr(std::min<std::size_t>(tail.size(), 28)));

  TArchive archive = OpenArchive(scratch.ArchivePath);
  Expect(archive.Size() == file.Size(), "archive size differs from the file written");

  std::uint32_t turns = 0;
  int entries = 0;
  bool saved = false;
  TableWalkSteps steps;
  steps.TurnStart = [&] { ++turns; };
  // Slots past the end read as 0, so none of them can give an entry: the
  // walk stops there instead of reading up to 65,536 empty slots. It stops
  // at the gap too; the slots beyond it are the same code at a high cost.
  steps.StopRequested = [&] {
    return entries >= kMaxEntries || file.ZerosAt(4 * (static_cast<std::int64_t>(turns) - 1));
  };
  steps.OnEntry = [&](std::uint16_t slot, std::int32_t offset) {
    ++entries;
    Expect(static_cast<std::uint32_t>(slot) == turns - 1,
           "entry handed out under another slot number");
    const auto slotValue =
        static_cast<std::int32_t>(file.UIntAt(4 * static_cast<std::int64_t>(slot), 4));
    Expect(offset != 0 && offset != archive.Size() && offset == slotValue,
           "walk handed out an offset the slot does not hold");

    // A header at a negative offset reads as all zeros, like one past the end.
    const EntryHeader header = ReadEntryHeader(archive, offset);
    const auto field = [&](int from, int width) {
      return offset < 0 ? 0u : file.UIntAt(static_cast<std::int64_t>(offset) + from, width);
    };
    Expect(header.OriginalSize == static_cast<std::int32_t>(field(0, 4)) &&
               header.StoredSize == static_cast<std::int32_t>(field(4, 4)) &&
               header.EntryType == field(8, 2),
           "entry header differs from the archive bytes");

    saved |= CheckInBothModes(archive, file, slot, offset, header.StoredSize, name, extension,
                              entries <= kMaxSavedEntries);
  };
  WalkOffsetTable(archive, steps);
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every failure a bad archive or name may cause is caught where it can
  // arise; one that gets here came from opening the fuzzer's own file.
  bool saved = false;
  try {
    saved = Run(TBytes(data, size));
  } catch (const std::exception& error) {
    Finding(std::string("unexpected exception: ") + error.what());
  }
  if (saved) ExpectEmptyFolder(Scratch().OutFolder);
  return 0;
}
