#include "write/replace.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "archive/archive.h"
#include "base/failure.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

std::string header(std::int32_t originalSize, std::int32_t storedSize, std::uint16_t type) {
  return le32(static_cast<std::uint32_t>(originalSize)) +
         le32(static_cast<std::uint32_t>(storedSize)) + le16(type);
}

// Not in the canonical layout: bytes before the first entry and after the
// last, and slots 0 and 2 sharing one entry. Rows: 0 = slot 0, 1 = slot 2,
// 2 = slot 3.
std::string untidyArchive() {
  const std::string table = le32(24) + le32(0) + le32(24) + le32(41) + le32(58);
  return table + "JUNK" + header(100, 7, 7) + "XIFFone" + header(50, 3, 3) + "XYZ" + "TAIL";
}

TEST(ReplaceTest, ReplacedRowsTakeTheFileAndTheOthersKeepTheirEntries) {
  struct Case {
    std::string label;
    RowReplacements rows;  // file names in the test folder
    bool ripperMode;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"voice: the old first byte goes in front of the WAV's",
       {{2, "new.wav"}},
       false,
       ArchiveBuilder()
           .entry("XIFFone", 7, 100)
           .empty()
           .entry("XIFFone", 7, 100)
           .entry("XIFFnew!WAVE", 0)
           .stop()
           .build()},
      {"ripper: the file as it is, two rows at once",
       {{0, "new.wav"}, {1, "other"}},
       true,
       ArchiveBuilder()
           .entry("RIFFnew!WAVE", 0)
           .empty()
           .entry("", 0)
           .entry("XYZ", 3, 50)
           .stop()
           .build()},
      {"nothing replaced: the same entries in the canonical layout",
       {},
       true,
       ArchiveBuilder()
           .entry("XIFFone", 7, 100)
           .empty()
           .entry("XIFFone", 7, 100)
           .entry("XYZ", 3, 50)
           .stop()
           .build()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string archive = dir.write("a.vox", untidyArchive());
    dir.write("new.wav", "RIFFnew!WAVE");
    dir.write("other", "");
    RowReplacements rows;
    for (const auto& [row, name] : c.rows) rows[row] = dir.folder() + name;
    replaceRows(archive, rows, c.ripperMode);
    EXPECT_EQ(readFile(archive), c.expected);
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"a.vox", "new.wav", "other"}));
  }
}

// Each refusal names its cause and leaves the archive as it was, with no
// file beside it.
TEST(ReplaceTest, RefusalsLeaveTheArchiveUntouched) {
  const std::string broken = ArchiveBuilder()
                                 .entry("XIFFa")
                                 .entry("")
                                 .entryWithStoredSize("XIFFc", 999)
                                 .entryWithStoredSize("XIFFd", -3)
                                 .stop()
                                 .build();
  const std::string sound = ArchiveBuilder().entry("XIFFa").entry("").stop().build();
  struct Case {
    std::string label;
    std::string archive;
    RowReplacements rows;
    bool ripperMode;
    FailureKind kind;
    std::string message;  // "<dir>" stands for the folder
  };
  const std::vector<Case> cases = {
      {"row out of range",
       sound,
       {{2, "wav"}},
       true,
       FailureKind::RowOutOfRange,
       "row 2 does not exist: <dir>a.vox has 2 rows, numbered from 0"},
      {"missing file",
       sound,
       {{0, "missing"}},
       true,
       FailureKind::InputFailed,
       "Cannot open file <dir>missing"},
      {"not a WAV file",
       sound,
       {{0, "text"}},
       false,
       FailureKind::NotAWav,
       "<dir>text is not a WAV file"},
      {"RIFF, but not WAVE",
       sound,
       {{0, "avi"}},
       false,
       FailureKind::NotAWav,
       "<dir>avi is not a WAV file"},
      {"shorter than the start of a WAV file",
       sound,
       {{0, "short"}},
       false,
       FailureKind::NotAWav,
       "<dir>short is not a WAV file"},
      {"empty voice row",
       sound,
       {{1, "wav"}},
       false,
       FailureKind::EmptyEntry,
       "row 1 (slot 1) is empty"},
      {"entry past the end",
       broken,
       {{0, "wav"}},
       true,
       FailureKind::UnreadableEntry,
       "row 2 (slot 2): its 999 stored bytes run past the end of the file"},
      {"negative stored size",
       broken,
       {{2, "wav"}},
       true,
       FailureKind::UnreadableEntry,
       "row 3 (slot 3): its stored size -3 is negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string archive = dir.write("a.vox", c.archive);
    dir.write("wav", "RIFF....WAVE");
    dir.write("text", "RIF");
    dir.write("avi", "RIFF....AVI ");
    dir.write("short", "RIFF....WAV");
    RowReplacements rows;
    for (const auto& [row, name] : c.rows) rows[row] = dir.folder() + name;
    try {
      replaceRows(archive, rows, c.ripperMode);
      ADD_FAILURE() << "replaced";
    } catch (const Failure& failure) {
      std::string expected = c.message;
      if (const auto at = expected.find("<dir>"); at != std::string::npos)
        expected.replace(at, 5, dir.folder());
      EXPECT_EQ(failure.kind(), c.kind);
      EXPECT_TRUE(std::string(failure.what()).starts_with(expected)) << failure.what();
    }
    EXPECT_EQ(readFile(archive), c.archive);
    EXPECT_EQ(listFolder(dir.path()),
              (std::vector<std::string>{"a.vox", "avi", "short", "text", "wav"}));
  }
}

// The new archive is made beside the old one: a folder that takes no new
// files is named, also when a link from elsewhere leads to the archive.
TEST(ReplaceTest, AFolderThatTakesNoNewFilesIsNamed) {
#ifdef _WIN32
  GTEST_SKIP() << "folders have no permission bits here";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into any folder";
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  const std::string bytes = ArchiveBuilder().entry("a").stop().build();
  const std::string archive = dir.write("locked/a.hqr", bytes);
  const std::string file = dir.write("new", "new");
  fs::create_symlink(archive, dir.path() / "link.hqr");
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
  for (const std::string& replaced : {archive, dir.folder() + "link.hqr"}) {
    SCOPED_TRACE(replaced);
    try {
      replaceRows(replaced, {{0, file}}, true);
      ADD_FAILURE() << "replaced";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::CreateFailed);
      EXPECT_EQ(std::string(failure.what()),
                "Cannot create a file in " + dir.folder() +
                    "locked (Permission denied): the new archive is written beside the old one.");
    }
    EXPECT_EQ(readFile(archive), bytes);
    EXPECT_EQ(listFolder(locked), std::vector<std::string>{"a.hqr"});
  }
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
#endif
}

// A row whose entry cannot be read is no obstacle when it is the one being
// replaced in ripper mode: its old bytes are not needed.
TEST(ReplaceTest, ABrokenRowCanItselfBeReplaced) {
  TempDir dir;
  const std::string archive = dir.write(
      "a.hqr", ArchiveBuilder().entry("ok").entryWithStoredSize("bad", 999).stop().build());
  replaceRows(archive, {{1, dir.write("fix", "fixed")}}, true);
  EXPECT_EQ(readFile(archive), ArchiveBuilder().entry("ok").entry("fixed", 0).stop().build());
}

// The archive stays locked while the new one is written, keeps its
// permission bits, and a link to it stays a link.
TEST(ReplaceTest, TheReplacedFileKeepsItsLockModeAndLinks) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string real =
      dir.write("real.hqr", ArchiveBuilder().entry("a").entry("b").stop().build());
#ifdef _WIN32
  // Windows files have no permission bits, and making links takes rights a
  // test cannot count on.
  const std::string replaced = real;
  const std::vector<std::string> names{"new", "real.hqr"};
#else
  ::chmod(real.c_str(), 0640);
  const fs::path link = dir.path() / "link.hqr";
  fs::create_symlink("real.hqr", link);
  const std::string replaced = link.string();
  const std::vector<std::string> names{"link.hqr", "new", "real.hqr"};
#endif

  int lockedChecks = 0;
  const auto tryToOpen = [&] {
    try {
      openArchive(real);
    } catch (const Failure& failure) {
      lockedChecks += failure.kind() == FailureKind::OpenFailed;
    }
    return false;
  };
  replaceRows(replaced, {{1, dir.write("new", "new")}}, true, tryToOpen);

  EXPECT_GT(lockedChecks, 0);
  EXPECT_EQ(readFile(real), ArchiveBuilder().entry("a").entry("new", 0).stop().build());
  EXPECT_EQ(listFolder(dir.path()), names);
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(link));
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif

  // Held by another open: refused.
  const std::string before = readFile(real);
  {
    Archive held = openArchive(real);
    EXPECT_THROW(replaceRows(real, {{0, dir.folder() + "new"}}, true), Failure);
  }
  EXPECT_EQ(readFile(real), before);
}

}  // namespace
}  // namespace zandrop::test
