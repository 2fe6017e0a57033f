/*
 * Checks how readLayout divides an archive into offset table, entries, hidden entries and gaps.
 * Test bytes pass through layoutOf, which writes them to a temporary file and reads the layout
 * back; expectPartition then walks the result by offset to see that no byte is lost or counted
 * twice. The later tests cover what a gap must look like to yield hidden rows, and which archives
 * set unkeepable.
 */
#include "archive/archive_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/game_archives.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

ArchiveLayout layoutOf(const std::string& bytes) {
  TempDir dir;
  // Declared after the directory, so the archive is closed before the directory is removed; the
  // returned layout outlives both.
  Archive archive = openArchive(dir.write("a.hqr", bytes));
  return readLayout(archive);
}

std::vector<std::string> idsOf(const ArchiveLayout& layout) {
  std::vector<std::string> ids;
  for (std::size_t row = 0; row < layout.rows.size(); ++row)
    ids.push_back(rowId(row, layout.rows[row]));
  return ids;
}

// Every byte of the file is the table, an entry, a hidden entry or a gap,
// each once, in file order: the model is a partition of the file.
void expectPartition(const ArchiveLayout& layout) {
  // pos is the next byte not yet accounted for. The first entry may start after the table's end,
  // but not before it.
  std::int64_t pos = layout.firstEntryOffset();
  EXPECT_GE(pos, layout.tableSize);
  for (const PlacedEntry& entry : layout.entries) {
    EXPECT_EQ(entry.offset, pos);
    pos = entry.end;
    for (std::uint32_t k = 0; k < entry.hiddenCount; ++k) {
      const ListedEntry& hidden = layout.rows[entry.firstHiddenRow + k];
      EXPECT_EQ(hidden.offset, pos);
      EXPECT_EQ(hidden.hiddenIndex, k + 1);
      pos += 10 + hidden.header.storedSize;
    }
    // Without hidden entries the bytes up to gapEnd may be anything; with them, the chain has to
    // fill the gap exactly.
    if (entry.hiddenCount > 0) {
      EXPECT_EQ(pos, entry.gapEnd);
    }
    pos = entry.gapEnd;
  }
  EXPECT_EQ(pos, layout.fileSize);
}

TEST(ArchiveLayoutTest, GameShapedArchivesListEveryEntryTheyHold) {
  for (const GameArchive& game : gameShapedArchives()) {
    SCOPED_TRACE(game.label);
    const ArchiveLayout layout = layoutOf(game.bytes);
    EXPECT_EQ(idsOf(layout), game.ids);
    // The message is evaluated only when the check fails, which is when unkeepable holds a value
    // to dereference.
    EXPECT_FALSE(layout.unkeepable) << *layout.unkeepable;
    expectPartition(layout);
  }
}

TEST(ArchiveLayoutTest, HiddenRowsNameTheirEntryAndPlace) {
  ArchiveBuilder builder;
  // Slot 0 is empty and gets no row, so slots 1 and 2 are rows 0 and 1, and the hidden h1 and h2
  // follow as rows 2 and 3.
  builder.empty().entry("first", 0).hidden("h1").hidden("h2", 1, 10).entry("second").stop();
  const ArchiveLayout layout = layoutOf(builder.build());
  ASSERT_EQ(layout.rows.size(), 4u);
  EXPECT_EQ(layout.tableRowCount, 2u);
  const ListedEntry& second = layout.rows[3];
  EXPECT_EQ(second.slot, 1);  // the slot of the entry it follows
  EXPECT_EQ(second.hiddenIndex, 2u);
  // 27 bytes past the first entry: a 10-byte header and "first", then a 10-byte header and "h1".
  EXPECT_EQ(second.offset, builder.entryOffset(0) + 10 + 5 + 10 + 2);
  EXPECT_EQ(second.header.originalSize, 10);
  EXPECT_EQ(second.header.storedSize, 2);
  EXPECT_EQ(second.header.entryType, 1);
  EXPECT_EQ(describeRow(3, second), "row 3 (hidden entry 2_2)");
}

// A gap is a chain of hidden entries only when all of it reads as one.
TEST(ArchiveLayoutTest, OnlyAGapThatIsAWholeChainHoldsHiddenEntries) {
  struct Case {
    std::string label;
    std::string gap;
    std::size_t hidden;
  };
  // The encoded "abc" takes 13 bytes, 10 of header and 3 stored: cut to 9 it ends inside the
  // header, cut to 12 it lacks one stored byte. In "bytes after the chain" a single stray byte
  // voids the valid entry before it.
  const std::vector<Case> cases = {
      {"one entry", encodedEntry("abc"), 1},
      {"types 1 and 2 may differ in size", encodedEntry("ab", 1, 90) + encodedEntry("c", 2, 3), 2},
      {"type 0 whose sizes differ", encodedEntry("abc", 0, 4), 0},
      {"type 3", encodedEntry("abc", 3), 0},
      {"an empty entry", encodedEntry(""), 0},
      {"original size 0", encodedEntry("ab", 1, 0), 0},
      {"bytes after the chain", encodedEntry("abc") + "x", 0},
      {"a header cut short", encodedEntry("abc").substr(0, 9), 0},
      {"stored bytes past the gap", encodedEntry("abc").substr(0, 12), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = ArchiveBuilder().entry("a").gap(c.gap).entry("b").stop().build();
    const ArchiveLayout layout = layoutOf(bytes);
    EXPECT_EQ(layout.rows.size() - layout.tableRowCount, c.hidden);
    expectPartition(layout);
  }
}

TEST(ArchiveLayoutTest, LayoutsARewriteCannotKeepAreNamed) {
  struct Case {
    std::string label;
    std::string bytes;
    std::string problem;  // the start of layout.unkeepable
  };
  // A stop slot holds the file's size. In the overlap case that is 12 + 21 + 9 = 42, and row 0
  // runs from 12 to 33, past row 1's start at 20.
  const std::vector<Case> cases = {
      {"no stop slot", le32(100) + "abc", "no end of the offset table"},
      {"an empty file", "", "its offset table runs past the end of the file"},
      {"a stop slot cut short", le32(0) + le16(6), "its offset table runs past the end"},
      {"an entry inside the table", le32(4) + le32(0) + le32(16) + "abcd",
       "row 0 (slot 0): its entry at offset 4 lies inside the offset table, which ends at 12"},
      {"a header past the end", ArchiveBuilder().raw(0x7FFFFFF0).stop().build(),
       "row 0 (slot 0): its entry header at offset 2147483632 is not inside the file"},
      {"entries that overlap",
       le32(12) + le32(20) + le32(42) + encodedEntry("overlapping") + encodedEntry("x").substr(2),
       "row 0 (slot 0): its entry at offset 12 overlaps the entry of row 1 (slot 1) at offset 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ArchiveLayout layout = layoutOf(c.bytes);
    ASSERT_TRUE(layout.unkeepable);
    EXPECT_TRUE(layout.unkeepable->starts_with(c.problem)) << *layout.unkeepable;
  }
  // A damaged entry is kept to itself: it owns the bytes up to the end.
  const ArchiveLayout cut =
      layoutOf(ArchiveBuilder().entry("ok").entryWithStoredSize("cut", 99).stop().build());
  // The header claims 99 stored bytes where 3 follow, yet the archive stays keepable: the damage
  // is recorded on the entry, whose end stops at the file size.
  EXPECT_FALSE(cut.unkeepable);
  ASSERT_EQ(cut.entries.size(), 2u);
  EXPECT_TRUE(cut.entries[1].damaged);
  EXPECT_EQ(cut.damageOf(cut.entries[1]), "its 99 stored bytes run past the end of the file");
  EXPECT_EQ(cut.entries[1].end, cut.fileSize);
}

}  // namespace
}  // namespace zandrop::test
