/*
 * Checks which archives listingDamage warns about, and with what words. Each case is written to a
 * file and walked by appendEntries, whose rows and WalkEnd are then judged together with the file
 * size. Rows reaching outside the file give one warning, a table without an end another.
 */
#include "archive/listing_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "archive/entry_list.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

struct DamageCase {
  std::string name;
  std::string bytes;
  std::optional<std::string> warning;  // after "<path>: "
};

std::vector<DamageCase> damageCases() {
  std::vector<DamageCase> cases;
  {
    ArchiveBuilder b;
    b.entry("abc").empty().entry("").entry("last").stop();
    cases.push_back({"intact, with an empty slot and an empty entry", b.build(), std::nullopt});
  }
  // No warning here, although readLayout reports the same empty file as unkeepable.
  cases.push_back({"a 0-byte file is an empty archive", "", std::nullopt});
  {
    ArchiveBuilder b;
    b.entry("abc").entryWithStoredSize("xyz", 3).stop();
    cases.push_back({"the last entry ends exactly at the end", b.build(), std::nullopt});
  }
  {
    // Claims 4 stored bytes where 3 remain, the smallest overrun. IDs count from 1, so the second
    // slot is ID 2.
    ArchiveBuilder b;
    b.entry("abc").entryWithStoredSize("xyz", 4).stop();
    cases.push_back({"the last entry runs one byte past the end", b.build(),
                     "1 entry lies outside the file (first: ID 2): the file is truncated or "
                     "damaged"});
  }
  // Rows 3, 4 and 5: a negative offset, a negative stored size, a header past the end.
  cases.push_back({"every kind of bad row", entriesOfEveryKind().build(),
                   "3 entries lie outside the file (first: ID 3): the file is truncated or "
                   "damaged"});
  // A cut archive keeps its old stop slot, which no longer matches its size.
  {
    // The stop slot still holds the full length, so no slot equals the new size of 200 and the
    // walk finds no end.
    ArchiveBuilder b;
    b.entry(pattern(300)).entry(pattern(300)).stop();
    cases.push_back({"an archive cut short", b.build().substr(0, 200),
                     "no end of the offset table among its first 65,536 slots: the file is "
                     "truncated or not an archive of this kind"});
  }
  // The explicit length keeps the zero bytes; without it the string would end at the first one.
  cases.push_back({"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                   "no end of the offset table among its first 65,536 slots: the file is "
                   "truncated or not an archive of this kind"});
  return cases;
}

TEST(ListingCheckTest, TellsAnIntactArchiveFromADamagedOne) {
  TempDir dir;
  for (const DamageCase& c : damageCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("case.hqr", c.bytes);
    // Destroyed at the end of each round, which releases its lock on case.hqr before the next
    // round rewrites that file.
    Archive archive = openArchive(path);
    std::vector<ListedEntry> rows;
    const WalkEnd end = appendEntries(archive, rows, {});
    const auto warning = listingDamage(path, archive.size(), rows, end);
    if (c.warning)
      EXPECT_EQ(warning, path + ": " + *c.warning);
    else
      EXPECT_EQ(warning, std::nullopt);
  }
}

TEST(ListingCheckTest, AWalkStoppedOnRequestIsNotCalledDamaged) {
  TempDir dir;
  Archive archive = openArchive(dir.write("picture.png", std::string("\x89PNG\r\n\x1a\n", 8)));
  std::vector<ListedEntry> rows;
  // The callback asks for a stop at once. These bytes hold no stop slot either, so the returned
  // WalkEnd has to tell a requested stop from a missing table end.
  const WalkEnd end = appendEntries(archive, rows, {[] { return true; }, {}});
  EXPECT_EQ(listingDamage(archive.path(), archive.size(), rows, end), std::nullopt);
}

}  // namespace
}  // namespace zandrop::test
