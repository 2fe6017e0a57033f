#include "extract/payload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/failure.h"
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
std::string smallArchive() { return pattern(40) + le32(9) + le32(9) + le16(1) + "XABCDEFGH"; }

constexpr std::int32_t kLargeOffset = 12345;  // not aligned to any window
constexpr std::int32_t kLargeSize = 300 * 1024;

std::string largePayload() { return pattern(kLargeSize + 7).substr(7); }

std::string largeArchive() {
  return pattern(kLargeOffset) + le32(kLargeSize) + le32(kLargeSize) + le16(1) + largePayload();
}

struct ExpectedFailure {
  FailureKind kind;
  std::string message;  // empty: not checked
};

struct PayloadCase {
  std::string name;
  bool large = false;  // which archive
  bool ripper = true;
  std::int32_t offset = 0;
  std::int32_t storedSize = 0;
  std::string suffix = ".bin";
  std::optional<std::string> output;       // the file's bytes on success
  std::optional<ExpectedFailure> failure;  // or the failure
};

PayloadCase writes(std::string name, bool ripper, std::int32_t offset, std::int32_t size,
                   std::string output, bool large = false) {
  return {std::move(name), large, ripper, offset, size, ".bin", std::move(output), std::nullopt};
}

PayloadCase fails(std::string name, bool ripper, std::int32_t offset, std::int32_t size,
                  ExpectedFailure failure, bool large = false) {
  return {std::move(name), large, ripper, offset, size, ".bin", std::nullopt, std::move(failure)};
}

// The entries below are all extracted as entry 7; the small archive ends at
// byte 59, the large one at 319,555.
ExpectedFailure readError(const std::string& reason) {
  return {FailureKind::ReadFailed, "Stream read error (entry 7 " + reason + ")"};
}
const ExpectedFailure kOneBytePastSmall = readError("needs bytes up to 60; the file ends at 59");
const ExpectedFailure kLargestSize =
    readError("needs bytes up to 2,147,483,697; the file ends at 59");
const ExpectedFailure kOneBytePastLarge =
    readError("needs bytes up to 319,556; the file ends at 319,555");
const ExpectedFailure kOutOfMemory{FailureKind::OutOfMemory,
                                   "Out of memory while expanding memory stream"};
const ExpectedFailure kEmptyEntry{FailureKind::EmptyEntry, ""};
const ExpectedFailure kHeaderAtTheEnd =
    readError("lies outside the file: it starts at offset 59; the file ends at 59");
const ExpectedFailure kHeaderCutOff =
    readError("lies outside the file: its header needs bytes up to 65; the file ends at 59");

std::vector<PayloadCase> payloadCases() {
  const std::string large = largePayload();
  std::vector<PayloadCase> cases = {
      writes("ripper, size 0", true, 40, 0, ""),
      writes("ripper, size 1", true, 40, 1, "X"),
      writes("ripper, size 5", true, 40, 5, "XABCD"),
      writes("ripper, entry ending at the end of the file", true, 40, 9, "XABCDEFGH"),
      writes("ripper, size 0, header ending at the end of the file", true, 49, 0, ""),
      fails("ripper, one byte past the end", true, 40, 10, kOneBytePastSmall),
      // Must be refused by the file's size, not by a failed allocation.
      fails("ripper, largest stored size", true, 40, kInt32Max, kLargestSize),
      fails("ripper, size -1", true, 40, -1, kOutOfMemory),
      fails("ripper, most negative size", true, 40, kInt32Min, kOutOfMemory),
      fails("ripper, offset -16", true, -16, 1, readError("starts at offset -16, before the file")),
      // offset + 10 lies inside the file, yet the offset itself is negative.
      fails("ripper, offset -4", true, -4, 1, readError("starts at offset -4, before the file")),
      // offset + 10 overflows 32 bits.
      fails("ripper, offset near the 32-bit limit", true, kInt32Max - 4, 5,
            readError("lies outside the file: it starts at offset 2,147,483,643; "
                      "the file ends at 59")),
      // A header past the end reads as zeros: its entry is refused for where
      // it lies, not written as an empty file.
      fails("ripper, header at the end of the file", true, 59, 0, kHeaderAtTheEnd),
      fails("ripper, header cut off", true, 55, 0, kHeaderCutOff),
      writes("ripper, 300 KiB", true, kLargeOffset, kLargeSize, large, true),
      fails("ripper, 300 KiB, last byte missing", true, kLargeOffset, kLargeSize + 1,
            kOneBytePastLarge, true),

      fails("voice, size 0", false, 40, 0, kEmptyEntry),
      writes("voice, size 1", false, 40, 1, "R"),
      // The byte at offset + 10 is replaced by the lead byte, never copied.
      writes("voice, size 5", false, 40, 5, "RABCD"),
      writes("voice, entry ending at the end of the file", false, 40, 9, "RABCDEFGH"),
      fails("voice, one byte past the end", false, 40, 10, kOneBytePastSmall),
      fails("voice, largest stored size", false, 40, kInt32Max, kLargestSize),
      fails("voice, size -1", false, 40, -1, kOutOfMemory),
      fails("voice, offset -16", false, -16, 5, readError("starts at offset -16, before the file")),
      fails("voice, offset -4", false, -4, 5, readError("starts at offset -4, before the file")),
      // Where the entry lies is the cause, not the size of 0 its missing
      // header reads as.
      fails("voice, size 0, offset -4", false, -4, 0,
            readError("starts at offset -4, before the file")),
      fails("voice, size 0, header at the end of the file", false, 59, 0, kHeaderAtTheEnd),
      fails("voice, size 0, header cut off", false, 55, 0, kHeaderCutOff),
      fails("voice, size -1, header cut off", false, 55, -1, kHeaderCutOff),
      // The last byte of the header is the last byte of the file.
      fails("voice, size 0, header ending at the end of the file", false, 49, 0, kEmptyEntry),
      writes("voice, 300 KiB", false, kLargeOffset, kLargeSize, "R" + large.substr(1), true),
      fails("voice, 300 KiB, last byte missing", false, kLargeOffset, kLargeSize + 1,
            kOneBytePastLarge, true),
  };
  auto badSuffix = fails("suffix leaving the folder", true, 40, 5, {FailureKind::BadSuffix, ""});
  badSuffix.suffix = "/sub";
  cases.push_back(badSuffix);
  return cases;
}

// Extracts every case twice: into an empty folder, and over an existing file
// of the same name that is longer than any small output. A success leaves
// exactly the new bytes; a failure leaves the folder as it was.
TEST(PayloadTest, ExtractEntryFileWritesThePayloadByMode) {
  TempDir archives;
  Archive small = openArchive(archives.write("TEST.ARC", smallArchive()));
  Archive large = openArchive(archives.write("LARGE.ARC", largeArchive()));

  for (const auto& c : payloadCases()) {
    for (const bool overExistingFile : {false, true}) {
      SCOPED_TRACE(c.name + (overExistingFile ? ", over an existing file" : ", fresh folder"));
      TempDir out;
      Archive& archive = c.large ? large : small;
      const std::string archiveName = c.large ? "LARGE.ARC" : "TEST.ARC";
      const ExtractionTarget target{c.ripper, out.folder(), archive.path(), c.suffix};
      const std::string oldBytes = pattern(1000);
      if (overExistingFile) out.write(archiveName + "_7.bin", oldBytes);
      const auto before = listFolder(out.path());

      try {
        const auto path =
            extractEntryFile(archive, c.offset, EntryHeader{0, c.storedSize, 0}, 7, target);
        if (!c.output) {
          ADD_FAILURE() << "no failure";
          continue;
        }
        EXPECT_EQ(path, out.folder() + archiveName + "_7" + c.suffix);
        EXPECT_TRUE(readFile(path) == *c.output) << "output bytes differ";
        EXPECT_EQ(listFolder(out.path()), std::vector<std::string>{archiveName + "_7.bin"});
      } catch (const Failure& failure) {
        if (!c.failure) {
          ADD_FAILURE() << "failed: " << failure.what();
          continue;
        }
        EXPECT_EQ(failure.kind(), c.failure->kind);
        if (!c.failure->message.empty()) {
          EXPECT_STREQ(failure.what(), c.failure->message.c_str());
        }
        EXPECT_EQ(listFolder(out.path()), before);
        if (overExistingFile) {
          EXPECT_TRUE(readFile(out.path() / (archiveName + "_7.bin")) == oldBytes);
        }
      }
    }
  }
}

// Payloads around the read window's size, back to back, read in table order
// so that each read starts where the window of the one before left off: the
// copy from memory and the copy by the kernel meet at the window's size.
TEST(PayloadTest, PayloadsAroundTheReadWindowSizeComeOutWhole) {
  const auto window = static_cast<std::int32_t>(Archive::kWindowSize);
  const std::vector<std::int32_t> sizes = {window - 11, window - 1, window,
                                           window + 1,  3,          window + 10};
  ArchiveBuilder builder;
  std::vector<std::string> payloads;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    payloads.push_back(pattern(static_cast<std::size_t>(sizes[i]) + i).substr(i));
    builder.entry(payloads.back());
  }
  builder.stop();
  TempDir dir;
  Archive archive = openArchive(dir.write("EDGE.ARC", builder.build()));
  for (const bool ripper : {true, false}) {
    TempDir out;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE((ripper ? "ripper, size " : "voice, size ") + std::to_string(sizes[i]));
      const ExtractionTarget target{ripper, out.folder(), archive.path(), ".bin"};
      const auto path =
          extractEntryFile(archive, builder.entryOffset(i), EntryHeader{0, sizes[i], 0},
                           static_cast<std::uint16_t>(i), target);
      const std::string expected = ripper ? payloads[i] : "R" + payloads[i].substr(1);
      EXPECT_TRUE(readFile(path) == expected) << "output bytes differ";
    }
  }
}

TEST(PayloadTest, ModeSuffix) {
  struct Case {
    bool ripper;
    std::string userExtension;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {false, ".raw", ".wav"}, {false, "", ".wav"}, {true, ".raw", ".raw"},
      {true, ".___", ".___"},  {true, "", ""},      {true, "txt", "txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.ripper ? "ripper, \"" : "voice, \"") + c.userExtension + "\"");
    EXPECT_EQ(modeSuffix(c.ripper, c.userExtension), c.expected);
  }
}

}  // namespace
}  // namespace zandrop::test
