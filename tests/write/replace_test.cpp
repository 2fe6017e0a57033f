/*
 * Runs replaceRows on archives written to a temporary folder and compares the file on disk with
 * the bytes expected, which are spelled out by hand, spliced from the old archive or built anew.
 * The calls cover ripper mode, which takes a file's bytes as they are, and voice mode, which wants
 * a WAV and keeps the entry's old first byte. Where replaceRows has to refuse, the tests check the
 * kind of Failure, its text and an unchanged archive. Folder listings show that no temporary file
 * stays behind, and an archive must be closed again before it can be replaced.
 */
#include "write/replace.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "base/failure.h"
#include "support/archive_builder.h"
#include "support/game_archives.h"
#include "support/packed_text.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// An entry header is ten bytes long: four for the original size, four for the stored size and two
// for the type. That is the 10 added to offsets and sizes further down.
std::string header(std::int32_t originalSize, std::int32_t storedSize, std::uint16_t type) {
  return le32(static_cast<std::uint32_t>(originalSize)) +
         le32(static_cast<std::uint32_t>(storedSize)) + le16(type);
}

// Not in the plain layout: bytes before the first entry and after the last,
// and slots 0 and 2 sharing one entry. Rows: 0 = slot 0, 1 = slot 2, 2 =
// slot 3.
std::string untidyArchive() {
  // The five slots take 20 bytes, so JUNK fills bytes 20 to 23 and the shared entry starts at 24.
  // Its header and 7 bytes end at 41, where slot 3's entry takes 13 bytes up to 54. TAIL brings
  // the file to 58 bytes, the value of the last slot. Slot 1 holds 0 and makes no row.
  const std::string table = le32(24) + le32(0) + le32(24) + le32(41) + le32(58);
  return table + "JUNK" + header(100, 7, 7) + "XIFFone" + header(50, 3, 3) + "XYZ" + "TAIL";
}

TEST(ReplaceTest, ReplacedRowsTakeTheFileAndEveryOtherByteStays) {
  struct Case {
    std::string label;
    // Only names are kept here, because the folder is not known until the loop makes one for the
    // case.
    RowReplacements rows;  // file names in the test folder
    bool ripperMode;
    std::string expected;
  };
  // This stretch stays the same in both replacing cases, even in the second one, where slots 0 and
  // 2 stop pointing at the entry in it.
  const std::string kept = "JUNK" + header(100, 7, 7) + "XIFFone";
  // In the voice case the entry grows from 13 bytes to 10 + 12 = 22, so the end slot goes from 58
  // to 67. In the ripper case the first new entry starts at the old end, 58, and the second at 58
  // + 22 = 80. The second comes from an empty file and is a bare header, so the file ends at 90.
  const std::vector<Case> cases = {
      {"voice: rewritten where it stands, the old first byte in front of the WAV's",
       {{2, "new.wav"}},
       false,
       le32(24) + le32(0) + le32(24) + le32(41) + le32(67) + kept + header(12, 12, 0) +
           "XIFFnew!WAVE" + "TAIL"},
      {"ripper: slots that share an entry get entries of their own at the end",
       {{0, "new.wav"}, {1, "other"}},
       true,
       le32(58) + le32(0) + le32(80) + le32(41) + le32(90) + kept + header(50, 3, 3) + "XYZ" +
           "TAIL" + header(12, 12, 0) + "RIFFnew!WAVE" + header(0, 0, 0)},
      {"nothing replaced: the same file", {}, true, untidyArchive()},
      {"a file that holds the row's bytes: the same file", {{2, "xyz"}}, true, untidyArchive()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string archive = dir.write("a.vox", untidyArchive());
    dir.write("new.wav", "RIFFnew!WAVE");
    dir.write("other", "");
    dir.write("xyz", "XYZ");
    RowReplacements rows;
    for (const auto& [row, name] : c.rows) rows[row] = dir.folder() + name;
    replaceRows(archive, rows, c.ripperMode);
    EXPECT_EQ(readFile(archive), c.expected);
    // The folder must hold just the files written above; a leftover of the rewrite would show as
    // an extra name.
    EXPECT_EQ(listFolder(dir.path()),
              (std::vector<std::string>{"a.vox", "new.wav", "other", "xyz"}));
  }
}

// What extraction writes for a row: its stored bytes, or in voice mode "R"
// in place of the first.
std::string extracted(const std::string& archive, const ListedEntry& row, bool voice) {
  // The stored size does not count the ten header bytes, so they are skipped on top of the row's
  // offset.
  std::string bytes = archive.substr(static_cast<std::size_t>(row.offset) + 10,
                                     static_cast<std::size_t>(row.header.storedSize));
  if (voice) bytes[0] = 'R';
  return bytes;
}

// Slots are little-endian, so the bytes are taken from the highest down: hex 18 00 00 00 gives 24.
// Without the cast to unsigned char, a byte of 80 hex or more could be sign-extended and spoil the
// higher bits.
std::uint32_t slotValue(const std::string& archive, std::size_t slot) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(archive[4 * slot + i]);
  return value;
}

// Four bytes replace four, so the archive keeps its length and a caller can pass its size() as the
// new value.
void setSlot(std::string& archive, std::size_t slot, std::size_t value) {
  archive.replace(4 * slot, 4, le32(static_cast<std::uint32_t>(value)));
}

// The archive replace must write, worked out from the bytes alone: a row
// whose entry no other slot shares is cut out and the new entry put in its
// place, everything behind it moved by the difference; a slot that shares
// its entry points at a new entry at the end.
std::string spliced(const std::string& old, const ListedEntry& row, bool ownEntry,
                    const std::string& newEntry) {
  // The table ends at the slot whose value is the file size. Nothing else stops this search, so
  // the archive passed in must have such a slot.
  std::size_t stopSlot = 0;
  while (slotValue(old, stopSlot) != old.size()) ++stopSlot;
  if (ownEntry) {
    // The old entry stays for the other slots that use it. Nothing moves, and only this row's slot
    // and the end slot get new values.
    std::string expected = old + newEntry;
    setSlot(expected, row.slot, old.size());
    setSlot(expected, stopSlot, expected.size());
    return expected;
  }
  const auto at = static_cast<std::size_t>(row.offset);
  // The size to cut out includes the header, as newEntry brings its own.
  const std::size_t oldSize = 10 + static_cast<std::size_t>(row.header.storedSize);
  std::string expected = old.substr(0, at) + newEntry + old.substr(at + oldSize);
  for (std::size_t slot = 0; slot < stopSlot; ++slot) {
    const std::uint32_t value = slotValue(old, slot);
    // The row's own slot equals at and an empty slot holds 0, so neither moves. With at 24, an old
    // size of 17 and a new one of 22, a slot holding 41 becomes 41 + 22 - 17 = 46. A shorter new
    // entry moves the slots down in the same way.
    if (value > at) setSlot(expected, slot, value + newEntry.size() - oldSize);
  }
  // The end slot is taken from the finished length, which also counts bytes that follow the last
  // entry.
  setSlot(expected, stopSlot, expected.size());
  return expected;
}

// Real archives, every row: its own bytes give the file back; new bytes
// change its entry alone.
TEST(ReplaceTest, GameShapedArchivesKeepEveryByteNotReplaced) {
  for (const GameArchive& game : gameShapedArchives()) {
    for (const bool voice : {false, true}) {
      // Archives not marked as voice go through ripper mode alone.
      if (voice && !game.voice) continue;
      TempDir dir;
      const std::string name = voice ? "game.vox" : "game.hqr";
      const std::string path = dir.write(name, game.bytes);
      std::vector<ListedEntry> rows;
      {
        // The inner block closes the archive before the loop, since replaceRows refuses an archive
        // that is still held open.
        Archive archive = openArchive(path);
        rows = listEntries(archive);
      }
      ASSERT_EQ(rows.size(), game.ids.size()) << game.label;
      for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(game.label + (voice ? ", voice mode" : "") + ", row " + std::to_string(row));
        const auto index = static_cast<std::uint32_t>(row);
        // In voice mode the extracted file starts with R. The archive can only stay the same if
        // the old first byte is put back before the bytes are compared.
        replaceRows(path, {{index, dir.write("own", extracted(game.bytes, rows[row], voice))}},
                    !voice);
        EXPECT_EQ(readFile(path), game.bytes);

        // The number of samples follows the row number, so the new entries differ in size from row
        // to row.
        const std::string wav = makeWav(std::vector<std::int16_t>(row + 3, 7));
        replaceRows(path, {{index, dir.write("new", wav)}}, !voice);
        std::string stored = wav;
        // The expected entry starts with the old entry's first stored byte, found just behind its
        // header, and not with the R of the WAV.
        if (voice) stored[0] = game.bytes[static_cast<std::size_t>(rows[row].offset) + 10];
        const auto size = static_cast<std::int32_t>(stored.size());
        // A row counts as shared if another row has the same offset and neither is hidden. A
        // hidden row is therefore expected to be replaced where it stands.
        bool shared = false;
        for (std::size_t other = 0; other < rows.size(); ++other)
          shared |= other != row && !rows[row].hidden() && !rows[other].hidden() &&
                    rows[other].offset == rows[row].offset;
        EXPECT_EQ(readFile(path),
                  spliced(game.bytes, rows[row], shared, header(size, size, 0) + stored));
        // The old archive is put back because the offsets in rows, and the bytes spliced starts
        // from, belong to it and not to the rewritten one.
        dir.write(name, game.bytes);
      }
    }
  }
}

// Each refusal names its cause and leaves the archive as it was, with no
// file beside it.
TEST(ReplaceTest, RefusalsLeaveTheArchiveUntouched) {
  // Rows 2 and 3 carry stored sizes that cannot be right. Replacing row 0 stops at row 2, the
  // first of them, while replacing row 2 gets past it and stops at row 3. So the rows that are
  // kept must be readable.
  const std::string broken = ArchiveBuilder()
                                 .entry("XIFFa")
                                 .entry("")
                                 .entryWithStoredSize("XIFFc", 999)
                                 .entryWithStoredSize("XIFFd", -3)
                                 .stop()
                                 .build();
  // The empty entry still counts as a row, so this archive has rows 0 and 1, and row 2 is the
  // first one out of range.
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
      {"an empty file for a hidden row",
       ArchiveBuilder().entry("XIFFa").hidden("XIFFh").stop().build(),
       {{1, "empty"}},
       true,
       FailureKind::EmptyEntry,
       "row 1 (hidden entry 1_1): <dir>empty is empty"},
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
    // Twelve bytes with RIFF at the start and WAVE at byte 8 pass as a WAV file. Of the next
    // three, text breaks off within RIFF, avi has another word at byte 8, and short lacks the last
    // letter.
    dir.write("wav", "RIFF....WAVE");
    dir.write("text", "RIF");
    dir.write("avi", "RIFF....AVI ");
    dir.write("short", "RIFF....WAV");
    dir.write("empty", "");
    RowReplacements rows;
    for (const auto& [row, name] : c.rows) rows[row] = dir.folder() + name;
    try {
      replaceRows(archive, rows, c.ripperMode);
      ADD_FAILURE() << "replaced";
    } catch (const Failure& failure) {
      std::string expected = c.message;
      // The folder's name differs from run to run, so it is filled in here; 5 is the length of the
      // placeholder. The message only has to start with the expected text and may go on after it.
      if (const auto at = expected.find("<dir>"); at != std::string::npos)
        expected.replace(at, 5, dir.folder());
      EXPECT_EQ(failure.kind(), c.kind);
      EXPECT_TRUE(std::string(failure.what()).starts_with(expected)) << failure.what();
    }
    EXPECT_EQ(readFile(archive), c.archive);
    EXPECT_EQ(listFolder(dir.path()),
              (std::vector<std::string>{"a.vox", "avi", "empty", "short", "text", "wav"}));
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
  // Without this bit no new name can be made in the folder, but a.hqr itself can still be opened
  // and written. The refusal therefore comes from making the new file.
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
  // The link lies in a folder that does take new files. Naming the locked one shows that the new
  // archive goes beside the file the link leads to, not beside the link.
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
  // The write bit is given back because a.hqr could not be deleted from the folder without it.
  fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
#endif
}

// A row whose entry cannot be read is no obstacle when it is the one being
// replaced in ripper mode: its old bytes are not needed.
TEST(ReplaceTest, ABrokenRowCanItselfBeReplaced) {
  TempDir dir;
  const std::string archive = dir.write(
      "a.hqr", ArchiveBuilder().entry("ok").entryWithStoredSize("bad", 999).stop().build());
  // The claim of 999 stored bytes would stop the rewrite if row 1 were kept. As it is replaced, it
  // gets a fresh header of type 0, while row 0 keeps its own.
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
  // replaceRows calls this while it works, and each call tries to open the archive a second time.
  // Only a refusal of the kind OpenFailed is counted. Returning false lets the rewrite go on.
  const auto tryToOpen = [&] {
    try {
      openArchive(real);
    } catch (const Failure& failure) {
      lockedChecks += failure.kind() == FailureKind::OpenFailed;
    }
    return false;
  };
  replaceRows(replaced, {{1, dir.write("new", "new")}}, true, tryToOpen);

  // A count above zero shows both that the callback ran and that the archive was locked at that
  // moment.
  EXPECT_GT(lockedChecks, 0);
  EXPECT_EQ(readFile(real), ArchiveBuilder().entry("a").entry("new", 0).stop().build());
  EXPECT_EQ(listFolder(dir.path()), names);
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(link));
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The mask drops the file type, which st_mode holds as well, so that only the mode bits are
  // compared.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif

  // Held by another open: refused.
  const std::string before = readFile(real);
  {
    // This open archive lives until the end of the block and so holds the lock during the whole
    // call.
    Archive held = openArchive(real);
    EXPECT_THROW(replaceRows(real, {{0, dir.folder() + "new"}}, true), Failure);
  }
  EXPECT_EQ(readFile(real), before);
}

// With compress a packed row is packed again in its own type, compared with
// the file by its unpacked bytes; a type 0 row and a row without compress
// are written as they always were.
TEST(ReplaceTest, CompressedRowsKeepTheirPackedType) {
  const std::string textA = wordText(2000, 3);
  const std::string textB = wordText(900, 4);
  const std::string textC = wordText(1500, 5);
  const std::string wavA = makeWav(std::vector<std::int16_t>(300, 9));
  const std::string wavC = makeWav(std::vector<std::int16_t>(200, -4));
  const auto size = [](const std::string& bytes) {
    return static_cast<std::int32_t>(bytes.size());
  };
  // Row 0's stream holds literals only: packing it again would change it.
  const auto archiveWith = [&](const std::string& row0, std::uint16_t type0, std::int32_t size0,
                               const std::string& row1, std::int32_t size1) {
    // The third argument is the unpacked size for the header, which differs from the stored length
    // when a row is packed. The last row is type 0 and shows that such a row is not packed.
    return ArchiveBuilder()
        .entry(row0, type0, size0)
        .entry(row1, 2, size1)
        .entry("plain", 0)
        .stop()
        .build();
  };
  const std::string ripper =
      archiveWith(literalStream(textA), 1, size(textA), packedText(textB, 2), size(textB));
  // The unpacked WAV in this archive starts with X. It differs from wavA, which starts with R as
  // an extracted file does, in that one byte.
  const std::string voice = archiveWith(literalStream("X" + wavA.substr(1)), 1, size(wavA),
                                        packedText(textB, 2), size(textB));
  struct Case {
    std::string label;
    std::string archive;
    std::uint32_t row;
    std::string file;
    bool ripperMode;
    bool compress;
    std::string expected;
  };
  // Where nothing changes, row 0 keeps its literal stream. Had the file been packed and compared
  // with the stored bytes, the two would differ and the row would be rewritten.
  const std::vector<Case> cases = {
      {"packed again in its type", ripper, 0, textC, true, true,
       archiveWith(packedText(textC, 1), 1, size(textC), packedText(textB, 2), size(textB))},
      {"type 2", ripper, 1, textC, true, true,
       archiveWith(literalStream(textA), 1, size(textA), packedText(textC, 2), size(textC))},
      {"the row's unpacked bytes: nothing changes", ripper, 0, textA, true, true, ripper},
      {"type 0 stays type 0", ripper, 2, textC, true, true,
       ArchiveBuilder()
           .entry(literalStream(textA), 1, size(textA))
           .entry(packedText(textB, 2), 2, size(textB))
           .entry(textC, 0)
           .stop()
           .build()},
      {"without compress: type 0", ripper, 0, textC, true, false,
       archiveWith(textC, 0, size(textC), packedText(textB, 2), size(textB))},
      {"voice: the old first unpacked byte in front of the WAV's", voice, 0, wavC, false, true,
       archiveWith(packedText("X" + wavC.substr(1), 1), 1, size(wavC), packedText(textB, 2),
                   size(textB))},
      {"voice: the WAV as extracted changes nothing", voice, 0, wavA, false, true, voice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string archive = dir.write("a.vox", c.archive);
    const std::string file = dir.write("file", c.file);
    // The empty braces stand for no stop callback, which comes before the compress flag.
    replaceRows(archive, {{c.row, file}}, c.ripperMode, {}, c.compress);
    // Comparing inside EXPECT_TRUE keeps long packed bytes out of the output when a case fails;
    // the label tells which one it was.
    EXPECT_TRUE(readFile(archive) == c.expected);
  }
}

// A voice row packed again needs the first byte its stream makes.
TEST(ReplaceTest, CompressedVoiceRowsWithoutAFirstUnpackedByteAreRefused) {
  struct Case {
    std::string label;
    std::string archive;
    FailureKind kind;
    std::string message;
  };
  // Both rows store nothing, but their headers differ. An unpacked size of 0 makes the row empty,
  // while a promise of 40 bytes makes its stream unreadable.
  const std::vector<Case> cases = {
      {"empty", ArchiveBuilder().entry("", 1, 0).stop().build(), FailureKind::EmptyEntry,
       "is empty: a voice entry needs its first unpacked byte"},
      {"a stream that makes no bytes", ArchiveBuilder().entry("", 2, 40).stop().build(),
       FailureKind::UnreadableEntry, "its packed bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string archive = dir.write("a.vox", c.archive);
    const std::string wav = dir.write("new.wav", makeWav({1, 2, 3}));
    try {
      replaceRows(archive, {{0, wav}}, false, {}, true);
      ADD_FAILURE() << "replaced";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind);
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
    }
    EXPECT_EQ(readFile(archive), c.archive);
  }
}

}  // namespace
}  // namespace zandrop::test
