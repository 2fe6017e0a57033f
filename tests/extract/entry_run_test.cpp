#include "extract/entry_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/table_walk.h"
#include "base/failure.h"
#include "extract/entry_name.h"
#include "extract/extract_all.h"
#include "extract/extract_entry.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

Files readFolderFiles(const fs::path& folder) {
  Files files;
  for (const std::string& name : listFolder(folder))
    files[name] = fs::is_directory(folder / name) ? "<folder>" : readFile(folder / name);
  return files;
}

std::vector<std::string> names(const Files& files) {
  std::vector<std::string> result;
  for (const auto& [name, bytes] : files) result.push_back(name);
  return result;
}

std::vector<std::string> payloads(std::size_t count) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < count; ++i) result.push_back(pattern(1 + (i * 397) % 3000));
  return result;
}

// Entries long enough that the adding thread copies some of them itself.
std::vector<std::string> longPayloads(std::size_t count) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < count; ++i)
    result.push_back(pattern(EntryRun::kLongCopy + i * 397).substr(i % 7));
  return result;
}

std::string archiveOf(const std::vector<std::string>& entries) {
  ArchiveBuilder builder;
  for (const std::string& payload : entries) builder.entry(payload);
  return builder.stop().build();
}

// What a run did: the entries named in order, the failures, and the failure
// that ended it.
struct RunOutcome {
  std::vector<std::uint16_t> written;
  std::vector<std::uint16_t> failed;
  std::optional<FailureKind> endedBy;
};

// Runs every entry of the archive through an EntryRun, numbered slot + 1 as
// Extract all numbers them. goOn keeps going past failures, as rows do.
RunOutcome runAll(const std::string& archivePath, EntryRunSteps steps, bool goOn) {
  RunOutcome outcome;
  Archive archive = openArchive(archivePath);
  steps.written = [&](const RunEntry& entry, const std::string&) {
    outcome.written.push_back(static_cast<std::uint16_t>(entry.number.number));
  };
  if (goOn)
    steps.failed = [&](const RunEntry& entry, const Failure&) {
      outcome.failed.push_back(static_cast<std::uint16_t>(entry.number.number));
    };
  try {
    extractAll(archive, std::move(steps));
  } catch (const Failure& failure) {
    outcome.endedBy = failure.kind();
  }
  return outcome;
}

ExtractionTarget ripperTarget(const TempDir& out, const std::string& archivePath) {
  return {true, out.folder(), archivePath, ".bin"};
}

// Entry k fails either before its file exists (its stored size runs past the
// archive's end) or when the file is named (a folder holds its name). The
// run is long enough that files are named while entries are still added.
// Long entries are prepared by both threads.
TEST(EntryRunTest, AFailureAtEntryKLeavesExactlyTheEntriesBeforeIt) {
  enum class Where { Preparing, Naming };
  struct Case {
    std::string name;
    std::size_t count;
    std::size_t failing;  // 0-based
    Where where;
    bool longEntries = false;
  };
  const std::vector<Case> cases = {
      {"first, preparing", 5, 0, Where::Preparing},
      {"middle, preparing", 5, 2, Where::Preparing},
      {"last, preparing", 5, 4, Where::Preparing},
      {"first, naming", 5, 0, Where::Naming},
      {"middle, naming", 5, 2, Where::Naming},
      {"last, naming", 5, 4, Where::Naming},
      {"far into a long run, preparing", 200, 120, Where::Preparing},
      {"far into a long run, naming", 200, 120, Where::Naming},
      {"long entries, first, preparing", 5, 0, Where::Preparing, true},
      {"long entries, middle, preparing", 5, 2, Where::Preparing, true},
      {"long entries, middle, naming", 5, 2, Where::Naming, true},
      {"long entries, last, naming", 5, 4, Where::Naming, true},
  };
  for (const Case& c : cases) {
    for (const bool goOn : {false, true}) {
      SCOPED_TRACE(c.name + (goOn ? ", going on" : ", stopping"));
      TempDir dir;
      TempDir out;
      const std::vector<std::string> stored =
          c.longEntries ? longPayloads(c.count) : payloads(c.count);
      ArchiveBuilder builder;
      for (std::size_t i = 0; i < c.count; ++i) {
        if (i == c.failing && c.where == Where::Preparing)
          builder.entryWithStoredSize(stored[i], c.longEntries ? 1 << 26 : 1 << 20);
        else
          builder.entry(stored[i]);
      }
      const std::string archivePath = dir.write("DATA.HQR", builder.stop().build());
      const std::string failingName = entryFilePath("", archivePath, c.failing + 1, ".bin");
      if (c.where == Where::Naming) fs::create_directory(out.path() / failingName);

      EntryRunSteps steps;
      steps.target = [&] { return ripperTarget(out, archivePath); };
      const RunOutcome outcome = runAll(archivePath, steps, goOn);

      Files expected;
      std::vector<std::uint16_t> expectedWritten;
      for (std::size_t i = 0; i < (goOn ? c.count : c.failing); ++i) {
        if (i == c.failing) continue;
        expected[entryFilePath("", archivePath, i + 1, ".bin")] = stored[i];
        expectedWritten.push_back(static_cast<std::uint16_t>(i + 1));
      }
      if (c.where == Where::Naming) expected[failingName] = "<folder>";
      const Files files = readFolderFiles(out.path());
      EXPECT_EQ(names(files), names(expected));
      EXPECT_TRUE(files == expected);  // long contents are not worth printing
      EXPECT_EQ(outcome.written, expectedWritten);
      const FailureKind kind =
          c.where == Where::Preparing ? FailureKind::ReadFailed : FailureKind::CreateFailed;
      if (goOn) {
        EXPECT_EQ(outcome.failed,
                  std::vector<std::uint16_t>{static_cast<std::uint16_t>(c.failing + 1)});
        EXPECT_FALSE(outcome.endedBy);
      } else {
        EXPECT_EQ(outcome.endedBy, kind);
      }
    }
  }
}

TEST(EntryRunTest, AStopNamesNoFileAfterTheOneBeingNamed) {
  TempDir dir;
  TempDir out;
  std::vector<std::string> stored = payloads(300);
  // Long entries around the first stops: the adding thread prepares some.
  const std::vector<std::string> longOnes = longPayloads(4);
  std::copy(longOnes.begin(), longOnes.end(), stored.begin());
  const std::string archivePath = dir.write("DATA.HQR", archiveOf(stored));
  for (const std::size_t stopAfter :
       {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{150}}) {
    SCOPED_TRACE(stopAfter);
    fs::remove_all(out.path());
    fs::create_directory(out.path());
    std::size_t named = 0;
    EntryRunSteps steps;
    steps.target = [&] { return ripperTarget(out, archivePath); };
    steps.stopRequested = [&] { return named == stopAfter; };
    steps.linking = [&](const RunEntry&) { ++named; };
    const RunOutcome outcome = runAll(archivePath, steps, false);

    Files expected;
    for (std::size_t i = 0; i < stopAfter; ++i)
      expected[entryFilePath("", archivePath, i + 1, ".bin")] = stored[i];
    EXPECT_EQ(readFolderFiles(out.path()), expected);
    EXPECT_EQ(outcome.written.size(), stopAfter);
  }
}

// Small, empty and larger-than-a-read-window entries, in both modes, come out
// as extractEntryFile writes them one by one.
TEST(EntryRunTest, WritesWhatTheOneByOnePathWrites) {
  TempDir dir;
  std::vector<std::string> stored = payloads(100);
  stored[3] = "";
  stored[50] = pattern(Archive::kWindowSize + 4321);
  stored[99] = pattern(Archive::kWindowSize);
  const std::vector<std::string> longOnes = longPayloads(3);
  std::copy(longOnes.begin(), longOnes.end(), stored.begin() + 60);
  const std::string archivePath = dir.write("DATA.VOX", archiveOf(stored));
  for (const bool ripperMode : {true, false}) {
    SCOPED_TRACE(ripperMode ? "ripper" : "voice");
    TempDir oneByOne;
    TempDir run;
    const ExtractionTarget single{ripperMode, oneByOne.folder(), archivePath,
                                  modeSuffix(ripperMode, ".bin")};
    {
      Archive archive = openArchive(archivePath);
      TableWalkSteps walk;
      walk.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
        try {
          extractEntryFile(archive, offset, readEntryHeader(archive, offset),
                           static_cast<std::uint16_t>(slot + 1), single);
        } catch (const Failure&) {
          // An empty voice entry has no file on either path.
        }
      };
      walkOffsetTable(archive, walk);
    }
    EntryRunSteps steps;
    steps.target = [&] {
      return ExtractionTarget{ripperMode, run.folder(), archivePath,
                              modeSuffix(ripperMode, ".bin")};
    };
    const RunOutcome outcome = runAll(archivePath, steps, true);

    EXPECT_EQ(outcome.failed,
              ripperMode ? std::vector<std::uint16_t>{} : std::vector<std::uint16_t>{4});
    const Files expected = readFolderFiles(oneByOne.path());
    EXPECT_EQ(expected.size(), ripperMode ? 100U : 99U);
    EXPECT_TRUE(readFolderFiles(run.path()) == expected);
  }
}

// A file of another kind reads as entries at offsets outside it, whose headers
// read as zeros: Extract all names the first of them, by number and slot, and
// says where it lies rather than calling it empty. Nothing is written.
TEST(EntryRunTest, AnEntryOutsideTheFileIsNamedWithWhereItLies) {
  const std::string text = "Hello, this is not an archive.\n";
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"text", text,
       "entry 1 (slot 0) lies outside the file: it starts at offset 1,819,043,144; the file "
       "ends at 31"},
      {"header cut off", le32(6) + "abcd",
       "entry 1 (slot 0) lies outside the file: its header needs bytes up to 16; the file ends "
       "at 8"},
      {"after an empty slot, before the file",
       le32(0) + le32(static_cast<std::uint32_t>(-20)) + pattern(12),
       "entry 2 (slot 1) starts at offset -20, before the file"},
  };
  for (const Case& c : cases) {
    for (const bool ripperMode : {false, true}) {
      SCOPED_TRACE(c.name + (ripperMode ? ", ripper" : ", voice"));
      TempDir dir;
      TempDir out;
      const std::string archivePath = dir.write("NOTES.VOX", c.bytes);
      Archive archive = openArchive(archivePath);
      EntryRunSteps steps;
      steps.target = [&] {
        return ExtractionTarget{ripperMode, out.folder(), archivePath,
                                modeSuffix(ripperMode, ".bin")};
      };
      try {
        extractAll(archive, std::move(steps));
        ADD_FAILURE() << "no failure";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::ReadFailed);
        EXPECT_EQ(failure.what(), "Stream read error (" + c.message + ")");
      }
      EXPECT_EQ(listFolder(out.path()), std::vector<std::string>{});
    }
  }
}

// A target changed between entries applies from the next file named on,
// though later files were already prepared under the old one.
TEST(EntryRunTest, ATargetChangedMidRunAppliesFromTheNextFile) {
  TempDir dir;
  TempDir out;
  const std::vector<std::string> stored = payloads(200);
  const std::string archivePath = dir.write("DATA.HQR", archiveOf(stored));
  std::size_t named = 0;
  EntryRunSteps steps;
  steps.target = [&] {
    return ExtractionTarget{named < 70, out.folder(), archivePath, named < 70 ? ".bin" : ".wav"};
  };
  steps.linking = [&](const RunEntry&) { ++named; };
  const RunOutcome outcome = runAll(archivePath, steps, false);
  EXPECT_FALSE(outcome.endedBy);

  Files expected;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const bool ripper = i < 70;
    expected[entryFilePath("", archivePath, i + 1, ripper ? ".bin" : ".wav")] =
        ripper ? stored[i] : "R" + stored[i].substr(1);
  }
  EXPECT_TRUE(readFolderFiles(out.path()) == expected);
}

}  // namespace
}  // namespace zandrop::test
