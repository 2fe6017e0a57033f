// zandrop-cli on a file system that runs out of space at a chosen point:
// what was written is whole, what failed left nothing, and the archive being
// rewritten or the file being replaced keeps its bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/run_cli.h"
#include "support/archive_builder.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kDiskSize = 4 << 20;
const std::string kNoSpace = "Stream write error (No space left on device)";

const char* const kCannotMount =
    "cannot mount a tmpfs here (it takes root): the full-disk cases are not run";

std::string writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

class FullDiskTest : public ::testing::Test {
 protected:
  TempDir scratch_;  // stdout and stderr captures
  TempDir data_;     // archives and files to pack, on a disk with room
};

// Extraction of three 8 KiB entries (two pages each) in ripper mode, so that
// each file is its payload, with a manifest that must only be written when
// every file was.
TEST_F(FullDiskTest, ExtractKeepsEveryFileWholeAndWritesNothingOfAFailingEntry) {
  const std::vector<std::string> payloads = {pattern(8192), std::string(8192, 'b'),
                                             pattern(8193).substr(1)};
  const std::string archive = data_.write(
      "DATA.HQR",
      ArchiveBuilder().entry(payloads[0]).entry(payloads[1]).entry(payloads[2]).stop().build());
  struct Case {
    std::string label;
    std::uint64_t freeBytes;
    bool rows;                         // --rows 0-2 rather than every entry
    std::vector<std::size_t> written;  // payload indexes whose files must be there
    std::vector<std::size_t> failed;   // entries reported, by the number in the message
    bool noFileLeft = false;           // room for bytes but not for one more file
  };
  const std::vector<Case> cases = {
      {"full before the first entry", 0, false, {}, {1}},
      {"full in the middle of the second entry", 12288, false, {0}, {2}},
      {"full exactly at the second entry's end", 16384, false, {0, 1}, {3}},
      {"full exactly at the last entry's end: no manifest", 24576, false, {0, 1, 2}, {}},
      {"rows, full before the first", 0, true, {}, {0, 1, 2}},
      {"rows, full in the middle of the second", 12288, true, {0}, {1, 2}},
      {"rows, full exactly at the second's end", 16384, true, {0, 1}, {2}},
      {"no file can be created", 24576, false, {}, {1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The root, out/ and the filler take the three files of a full one.
    SmallDisk disk(kDiskSize, c.noFileLeft ? 3 : 0);
    if (!disk.mounted()) GTEST_SKIP() << kCannotMount;
    const fs::path out = disk.path() / "out";
    fs::create_directory(out);
    disk.leaveFree(c.freeBytes);

    std::vector<std::string> args{"extract", archive, "-o",   out.string(), "--mode",
                                  "ripper",  "--ext", ".bin", "--manifest"};
    if (c.rows) args.insert(args.end(), {"--rows", "0-2"});
    const CliResult result = runCli(args, scratch_);

    EXPECT_EQ(result.exitCode, 1);
    std::vector<std::string> expectedFiles;
    for (const std::size_t index : c.written) {
      const std::string name = "DATA.HQR_" + std::to_string(c.rows ? index : index + 1) + ".bin";
      expectedFiles.push_back(name);
      EXPECT_TRUE(readFile(out / name) == payloads[index]) << name;
    }
    EXPECT_EQ(listFolder(out), expectedFiles);  // no partial file, no temporary, no manifest
    std::string expectedErrors;
    std::string firstWhy;
    for (const std::size_t entry : c.failed) {
      const std::string why =
          c.noFileLeft ? "Cannot create file " +
                             (out / ("DATA.HQR_" + std::to_string(entry) + ".bin")).string() +
                             " (No space left on device)"
                       : kNoSpace;
      if (firstWhy.empty()) firstWhy = why;
      expectedErrors +=
          "zandrop-cli: " + archive + ": entry " + std::to_string(entry) + ": " + why + "\n";
    }
    if (c.rows && !c.failed.empty())
      expectedErrors += "zandrop-cli: " + archive + ": " + std::to_string(c.failed.size()) +
                        " of 3 rows " + (c.failed.size() == 1 ? "was" : "were") +
                        " not written: " + firstWhy + "\n";
    if (c.failed.empty()) expectedErrors = "zandrop-cli: " + kNoSpace + "\n";
    EXPECT_EQ(result.err, expectedErrors);
  }
}

// Three 128 KiB files, large enough that each goes to the output on its own,
// so that the disk fills inside the entry the case names.
struct WriteCase {
  std::string label;
  std::uint64_t freeBytes;
  bool succeeds;
};

std::vector<WriteCase> writeCases(std::uint64_t archiveSize) {
  const std::uint64_t afterSecondEntry = 16 + 2 * (10 + (128 << 10));
  return {
      {"full before the first entry", 0, false},
      {"full in the middle of the second entry", 48 * SmallDisk::kPage, false},
      {"full exactly at the second entry's end", pagesFor(afterSecondEntry), false},
      {"full one page before the end", pagesFor(archiveSize) - SmallDisk::kPage, false},
      {"full exactly at the end, before the rename", pagesFor(archiveSize), true},
  };
}

TEST_F(FullDiskTest, PackLeavesNoOutputOrKeepsTheOldOne) {
  const std::vector<std::string> files = {data_.write("a", pattern(128 << 10)),
                                          data_.write("b", std::string(128 << 10, 'b')),
                                          data_.write("c", pattern((128 << 10) + 1).substr(1))};
  const std::string reference = (data_.path() / "reference").string();
  std::vector<std::string> packArgs{"pack", reference};
  packArgs.insert(packArgs.end(), files.begin(), files.end());
  ASSERT_EQ(runCli(packArgs, scratch_).exitCode, 0);
  const std::string packed = readFile(reference);

  for (const bool outputExists : {false, true}) {
    for (const WriteCase& c : writeCases(packed.size())) {
      SCOPED_TRACE(c.label + (outputExists ? ", replacing a file" : ""));
      SmallDisk disk(kDiskSize);
      if (!disk.mounted()) GTEST_SKIP() << kCannotMount;
      const fs::path out = disk.path() / "out";
      fs::create_directory(out);
      const std::string old = "an older archive";
      if (outputExists) writeFile(out / "NEW.HQR", old);
      disk.leaveFree(c.freeBytes);

      packArgs[1] = (out / "NEW.HQR").string();
      const CliResult result = runCli(packArgs, scratch_);

      if (c.succeeds) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(readFile(out / "NEW.HQR") == packed);
      } else {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "zandrop-cli: " + kNoSpace + "\n");
        if (outputExists) {
          EXPECT_TRUE(readFile(out / "NEW.HQR") == old);
        }
      }
      const std::vector<std::string> expected = c.succeeds || outputExists
                                                    ? std::vector<std::string>{"NEW.HQR"}
                                                    : std::vector<std::string>{};
      EXPECT_EQ(listFolder(out), expected);
    }
  }
}

TEST_F(FullDiskTest, ReplaceLeavesTheArchiveAsItWas) {
  const std::string oldArchive = ArchiveBuilder()
                                     .entry(pattern(128 << 10))
                                     .entry(std::string(128 << 10, 'b'))
                                     .entry(pattern((128 << 10) + 1).substr(1))
                                     .stop()
                                     .build();
  const std::string file = data_.write("new", std::string(128 << 10, 'n'));
  const std::string reference = data_.write("DATA.HQR", oldArchive);
  ASSERT_EQ(runCli({"replace", reference, "--row", "1", file}, scratch_).exitCode, 0);
  const std::string newArchive = readFile(reference);
  ASSERT_NE(newArchive, oldArchive);

  std::vector<WriteCase> cases = writeCases(newArchive.size());
  // Room for bytes but not for the new file: the root, game/, the archive
  // and the filler take every file the disk has.
  const std::string noFileCase = "no file can be created";
  cases.push_back({noFileCase, pagesFor(newArchive.size()), false});
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    const bool noFileLeft = c.label == noFileCase;
    SmallDisk disk(kDiskSize, noFileLeft ? 4 : 0);
    if (!disk.mounted()) GTEST_SKIP() << kCannotMount;
    const fs::path folder = disk.path() / "game";
    fs::create_directory(folder);
    const std::string archive = writeFile(folder / "DATA.HQR", oldArchive);
    disk.leaveFree(c.freeBytes);

    const CliResult result = runCli({"replace", archive, "--row", "1", file}, scratch_);

    if (c.succeeds) {
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_TRUE(readFile(archive) == newArchive);
    } else {
      // The message names the folder the new archive was written in.
      const std::string why =
          noFileLeft ? "Cannot create a file in " + folder.string() +
                           " (No space left on device): the new archive is written beside the "
                           "old one."
                     : "Cannot write the new archive in " + folder.string() +
                           " (No space left on device): it is written beside the old one, which "
                           "stays as it was.";
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.err, "zandrop-cli: " + why + "\n");
      EXPECT_TRUE(readFile(archive) == oldArchive);
    }
    EXPECT_EQ(listFolder(folder), std::vector<std::string>{"DATA.HQR"});
  }
}

}  // namespace
}  // namespace zandrop::test
