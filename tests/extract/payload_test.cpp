#include "extract/payload.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/failure.h"
#include "extract/extract_entry.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// 40 lead bytes, an entry header at 40, "XABCD" at 50..54 and "EFGH" at
// 55..58, where the file ends. The header's sizes are not used: the tests
// pass the stored size themselves.
std::string SmallArchive() {
  return Pattern(40) + Le32(9) + Le32(9) + Le16(1) + "XABCDEFGH";
}

constexpr std::int32_t kLargeOffset = 12345;  // not aligned to any window
constexpr std::int32_t kLargeSize = 300 * 1024;

std::string LargePayload() { return Pattern(kLargeSize + 7).substr(7); }

std::string LargeArchive() {
  return Pattern(kLargeOffset) + Le32(kLargeSize) + Le32(kLargeSize) + Le16(1) + LargePayload();
}

struct ExpectedFailure {
  FailureKind Kind;
  std::string Message;  // empty: not checked
};

struct PayloadCase {
  std::string Name;
  bool Large = false;  // which archive
  bool Ripper = true;
  std::int32_t Offset = 0;
  std::int32_t StoredSize = 0;
  std::string Suffix = ".bin";
  std::optional<std::string> Output;       // the file's bytes on success
  std::optional<ExpectedFailure> Failure;  // or the failure
};

PayloadCase Writes(std::string name, bool ripper, std::int32_t offset, std::int32_t size,
                   std::string output, bool large = false) {
  return {std::move(name), large, ripper, offset, size, ".bin", std::move(output), std::nullopt};
}

PayloadCase Fails(std::string name, bool ripper, std::int32_t offset, std::int32_t size,
                  ExpectedFailure failure, bool large = false) {
  return {std::move(name), large, ripper, offset, size, ".bin", std::nullopt, std::move(failure)};
}

const ExpectedFailure kReadError{FailureKind::ReadFailed, "Stream read error"};
const ExpectedFailure kOutOfMemory{FailureKind::OutOfMemory,
                                   "Out of memory while expanding memory stream"};
const ExpectedFailure kEmptyEntry{FailureKind::EmptyEntry, ""};

std::vector<PayloadCase> PayloadCases() {
  const std::string large = LargePayload();
  std::vector<PayloadCase> cases = {
      Writes("ripper, size 0", true, 40, 0, ""),
      Writes("ripper, size 1", true, 40, 1, "X"),
      Writes("ripper, size 5", true, 40, 5, "XABCD"),
      Writes("ripper, entry ending at the end of the file", true, 40, 9, "XABCDEFGH"),
      Fails("ripper, one byte past the end", true, 40, 10, kReadError),
      // Must be refused by the file's size, not by a failed allocation.
      Fails("ripper, largest stored size", true, 40, kInt32Max, kReadError),
      Fails("ripper, size -1", true, 40, -1, kOutOfMemory),
      Fails("ripper, most negative size", true, 40, kInt32Min, kOutOfMemory),
      Fails("ripper, offset -16", true, -16, 1, kReadError),
      // offset + 10 lies inside the file, yet the offset itself is negative.
      Fails("ripper, offset -4", true, -4, 1, kReadError),
      // offset + 10 overflows 32 bits.
      Fails("ripper, offset near the 32-bit limit", true, kInt32Max - 4, 5, kReadError),
      Writes("ripper, 300 KiB", true, kLargeOffset, kLargeSize, large, true),
      Fails("ripper, 300 KiB, last byte missing", true, kLargeOffset, kLargeSize + 1, kReadError,
            true),

      Fails("voice, size 0", false, 40, 0, kEmptyEntry),
      Writes("voice, size 1", false, 40, 1, "R"),
      // The byte at offset + 10 is replaced by the lead byte, never copied.
      Writes("voice, size 5", false, 40, 5, "RABCD"),
      Writes("voice, entry ending at the end of the file", false, 40, 9, "RABCDEFGH"),
      Fails("voice, one byte past the end", false, 40, 10, kReadError),
      Fails("voice, largest stored size", false, 40, kInt32Max, kReadError),
      Fails("voice, size -1", false, 40, -1, kOutOfMemory),
      Fails("voice, offset -16", false, -16, 5, kReadError),
      Fails("voice, offset -4", false, -4, 5, kReadError),
      Writes("voice, 300 KiB", false, kLargeOffset, kLargeSize, "R" + large.substr(1), true),
      Fails("voice, 300 KiB, last byte missing", false, kLargeOffset, kLargeSize + 1, kReadError,
            true),
  };
  auto badSuffix = Fails("suffix leaving the folder", true, 40, 5, {FailureKind::BadSuffix, ""});
  badSuffix.Suffix = "/sub";
  cases.push_back(badSuffix);
  return cases;
}

// Extracts every case twice: into an empty folder, and over an existing file
// of the same name that is longer than any small output. A success leaves
// exactly the new bytes; a failure leaves the folder as it was.
TEST(PayloadTest, ExtractEntryFileWritesThePayloadByMode) {
  TempDir archives;
  TArchive small = OpenArchive(archives.Write("TEST.ARC", SmallArchive()));
  TArchive large = OpenArchive(archives.Write("LARGE.ARC", LargeArchive()));

  for (const auto& c : PayloadCases()) {
    for (const bool overExistingFile : {false, true}) {
      SCOPED_TRACE(c.Name + (overExistingFile ? ", over an existing file" : ", fresh folder"));
      TempDir out;
      TArchive& archive = c.Large ? large : small;
      const std::string archiveName = c.Large ? "LARGE.ARC" : "TEST.ARC";
      const ExtractionTarget target{c.Ripper, out.Folder(), archive.Path(), c.Suffix};
      const std::string oldBytes = Pattern(1000);
      if (overExistingFile) out.Write(archiveName + "_7.bin", oldBytes);
      const auto before = ListFolder(out.Path());

      try {
        const auto path = ExtractEntryFile(archive, c.Offset, c.StoredSize, 7, target);
        if (!c.Output) {
          ADD_FAILURE() << "no failure";
          continue;
        }
        EXPECT_EQ(path, out.Folder() + archiveName + "_7" + c.Suffix);
        EXPECT_TRUE(ReadFile(path) == *c.Output) << "output bytes differ";
        EXPECT_EQ(ListFolder(out.Path()), std::vector<std::string>{archiveName + "_7.bin"});
      } catch (const TFailure& failure) {
        if (!c.Failure) {
          ADD_FAILURE() << "failed: " << failure.what();
          continue;
        }
        EXPECT_EQ(failure.Kind(), c.Failure->Kind);
        if (!c.Failure->Message.empty()) {
          EXPECT_STREQ(failure.what(), c.Failure->Message.c_str());
        }
        EXPECT_EQ(ListFolder(out.Path()), before);
        if (overExistingFile) {
          EXPECT_TRUE(ReadFile(out.Path() / (archiveName + "_7.bin")) == oldBytes);
        }
      }
    }
  }
}

// Payloads around the read window's size, back to back, read in table order
// so that each read starts where the window of the one before left off: the
// copy from memory and the copy by the kernel meet at the window's size.
TEST(PayloadTest, PayloadsAroundTheReadWindowSizeComeOutWhole) {
  const auto window = static_cast<std::int32_t>(TArchive::kWindowSize);
  const std::vector<std::int32_t> sizes = {window - 11, window - 1, window, window + 1, 3, window + 10};
  ArchiveBuilder builder;
  std::vector<std::string> payloads;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    payloads.push_back(Pattern(static_cast<std::size_t>(sizes[i]) + i).substr(i));
    builder.Entry(payloads.back());
  }
  builder.Stop();
  TempDir dir;
  TArchive archive = OpenArchive(dir.Write("EDGE.ARC", builder.Build()));
  for (const bool ripper : {true, false}) {
    TempDir out;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE((ripper ? "ripper, size " : "voice, size ") + std::to_string(sizes[i]));
      const ExtractionTarget target{ripper, out.Folder(), archive.Path(), ".bin"};
      const auto path = ExtractEntryFile(archive, builder.EntryOffset(i), sizes[i],
                                         static_cast<std::uint16_t>(i), target);
      const std::string expected = ripper ? payloads[i] : "R" + payloads[i].substr(1);
      EXPECT_TRUE(ReadFile(path) == expected) << "output bytes differ";
    }
  }
}

TEST(PayloadTest, ModeSuffix) {
  struct Case {
    bool Ripper;
    std::string UserExtension;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {false, ".raw", ".wav"},
      {false, "", ".wav"},
      {true, ".raw", ".raw"},
      {true, ".___", ".___"},
      {true, "", ""},
      {true, "txt", "txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Ripper ? "ripper, \"" : "voice, \"") + c.UserExtension + "\"");
    EXPECT_EQ(ModeSuffix(c.Ripper, c.UserExtension), c.Expected);
  }
}

}  // namespace
}  // namespace zandrop::test
