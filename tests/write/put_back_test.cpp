/*
 * Checks that edited files from an extraction go back into the entries they came from, and that
 * the archive is left alone when they must not. The tests share one path: extract with a manifest,
 * edit files or the archive, plan with planPutBack, carry the plan out with putBackFiles, and
 * often plan again to see that nothing is left to do. The manifest must be made before the edits,
 * since it records the state that both the file and the archive are compared with. Expected
 * archive bytes come from replaceRows run on a copy in another folder, so put back and replace are
 * held to the same result.
 */
#include "write/put_back.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "base/failure.h"
#include "extract/entry_run.h"
#include "extract/extract_all.h"
#include "extract/extract_entry.h"
#include "support/archive_builder.h"
#include "support/game_archives.h"
#include "support/temp_dir.h"
#include "write/extraction_manifest.h"
#include "write/manifest.h"
#include "write/replace.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

// The flag is turned round here: callers say voice, while the target's first field and modeSuffix
// take ripper mode. The suffix decides the names the tests look for, such as g.hqr_1.bin in ripper
// mode and g.vox_1.wav in voice mode.
ExtractionTarget targetFor(const std::string& archivePath, const std::string& folder, bool voice,
                           bool unpack) {
  return {!voice, folder, archivePath, modeSuffix(!voice, ".bin"), unpack};
}

// Every entry into folder with its manifest, as Extract all writes them.
Manifest extractAllWithManifest(const std::string& archivePath, const std::string& folder,
                                bool voice, bool unpack = false) {
  Archive archive = openArchive(archivePath);
  const ExtractionTarget target = targetFor(archivePath, folder, voice, unpack);
  ExtractionManifest manifest(archivePath, target);
  EntryRunSteps steps;
  steps.target = [&] { return target; };
  // The steps hold manifest, archive and target by reference, which works because extractAll has
  // finished with them before this function returns. The manifest learns of each file here, so it
  // can be saved only after the run.
  steps.written = [&](const RunEntry& entry, const std::string& path) {
    manifest.written(archive, entry, path);
  };
  extractAll(archive, std::move(steps));
  manifest.saveWholeArchive(archive);
  // The manifest is read back from disk, so the tests plan with what a saved manifest really
  // carries and not with the object that wrote it.
  return readManifest(folder + manifestFileName(archivePath));
}

// The given rows, named by row index, with a manifest of selected rows.
Manifest extractRowsWithManifest(const std::string& archivePath, const std::string& folder,
                                 const std::vector<std::uint32_t>& rows) {
  Archive archive = openArchive(archivePath);
  // The rows index this list, so each must be below its size. Empty slots take no row: with slots
  // "zero", empty, "two", "three", row 1 is slot 2 and row 2 is slot 3.
  const std::vector<ListedEntry> listed = listEntries(archive);
  const ExtractionTarget target = targetFor(archivePath, folder, false, false);
  ExtractionManifest manifest(archivePath, target);
  EntryRunSteps steps;
  steps.target = [&] { return target; };
  steps.written = [&](const RunEntry& entry, const std::string& path) {
    // The row given to run.add comes back as entry.number.number and finds the listed entry again,
    // which ties the written file to its slot.
    manifest.written(archive, listed[entry.number.number], entry.number, path);
  };
  {
    // The run has its own block so that it is finished and destroyed before the manifest its
    // callbacks write to is saved.
    EntryRun run(archive, std::move(steps));
    for (const std::uint32_t row : rows)
      run.add({row, listed[row].offset, listed[row].header, listed[row].slot});
    run.finish();
  }
  manifest.saveSelectedRows();
  return readManifest(folder + manifestFileName(archivePath));
}

// Every item that goes back, confirmed.
std::set<std::size_t> everyItem(const PutBackPlan& plan) {
  // Confirmations are indexes into plan.items. All of them go in, whatever the verdict, so a test
  // that passes this set also shows that confirming a conflict or a refused file does not write
  // it.
  std::set<std::size_t> all;
  for (std::size_t i = 0; i < plan.items.size(); ++i) all.insert(i);
  return all;
}

// Keyed by file name, so comparing the whole map also catches a file that is missing from the plan
// or one too many.
std::map<std::string, PutBackVerdict> verdictsByFile(const PutBackPlan& plan) {
  std::map<std::string, PutBackVerdict> verdicts;
  for (const PutBackItem& item : plan.items) verdicts[item.file] = item.verdict;
  return verdicts;
}

std::string sound(std::int16_t tone, std::size_t samples) {
  return makeWav(std::vector<std::int16_t>(samples, tone));
}

// Ripper mode: slot 0 (ID 1, file _1) with hidden entry 1_1 after it, slot 1
// (ID 2, file _2), slot 2 sharing slot 0's entry (ID 3, file _3), bytes of no
// entry behind the table and between entries.
std::string smallGame() {
  // With the stop, the table has 4 slots: 0 alpha-bytes, 1 bravo, 2 shared with 0, 3 the stop. The
  // hidden entry has no slot, so row 1 is still bravo. Extracting gives four files, since the
  // hidden entry and the shared slot each get their own.
  return ArchiveBuilder()
      .gap("PAD")
      .entry("alpha-bytes", 0)
      .hidden("hidden-one")
      .entry("bravo", 0)
      .gap("junk")
      .shared(0)
      .stop()
      .build();
}

// A folder holding the archive g.hqr and the files extracted from it; the
// cases of a table edit it through these.
class PutBackTest : public ::testing::Test {
 public:
  std::string file(const std::string& suffix) const { return dir_.folder() + "g.hqr_" + suffix; }
  std::string archivePath() const { return dir_.folder() + "g.hqr"; }

  // Public because the case tables reach it through a PutBackTest&. A TEST_F body belongs to a
  // derived class, which could not use a protected member through a reference to the base.
  TempDir dir_;
};

// Each row of the three-way comparison (manifest, file, archive), and the
// same-bytes case. Files not named keep the verdict Unchanged.
TEST_F(PutBackTest, ComparesManifestFileAndArchive) {
  struct Case {
    std::string label;
    // Edits the folder and the archive after extraction.
    std::function<void(PutBackTest&)> edit;
    // Lists just the files whose verdict differs from Unchanged; the loop fills in the rest.
    std::map<std::string, PutBackVerdict> verdicts;
    std::vector<std::string> sameAsRows;  // of the first file put back
    std::string reason;                   // part of the first refused item's reason
  };
  using V = PutBackVerdict;
  const std::string edited = "a new take of bravo";
  // The edits work on g.hqr_2.bin, which is row 1, slot 1 and ID 2, or on the hidden entry's file.
  // An edit to the archive goes through replaceRows with a source file named "other", which the
  // manifest does not list and the plan therefore does not count.
  const std::vector<Case> cases = {
      {"nothing edited", [](PutBackTest&) {}, {}, {}, ""},
      {"file edited, entry as extracted: put back",
       [&](PutBackTest& t) { t.dir_.write("g.hqr_2.bin", edited); },
       {{"g.hqr_2.bin", V::PutBack}},
       {},
       ""},
      {"a hidden entry's file edited",
       [&](PutBackTest& t) { t.dir_.write("g.hqr_1_1.bin", edited); },
       {{"g.hqr_1_1.bin", V::PutBack}},
       {},
       ""},
      {"file unchanged, entry changed since: nothing",
       [&](PutBackTest& t) {
         replaceRows(t.archivePath(), {{1, t.dir_.write("other", "changed elsewhere")}}, true);
       },
       {},
       {},
       ""},
      {"file and entry both changed: a conflict",
       [&](PutBackTest& t) {
         t.dir_.write("g.hqr_2.bin", edited);
         replaceRows(t.archivePath(), {{1, t.dir_.write("other", "changed elsewhere")}}, true);
       },
       {{"g.hqr_2.bin", V::Conflict}},
       {},
       "g.hqr_2.bin was edited, and ID 2 changed in the archive"},
      {"the entry holds the file's bytes already",
       [&](PutBackTest& t) {
         // The edited file itself is the replacement, so file and entry both differ from the
         // manifest but agree with each other. That must not count as a conflict.
         replaceRows(t.archivePath(), {{1, t.dir_.write("g.hqr_2.bin", edited)}}, true);
       },
       {{"g.hqr_2.bin", V::AlreadyThere}},
       {},
       ""},
      {"an edited file that holds another entry's bytes",
       [&](PutBackTest& t) { t.dir_.write("g.hqr_2.bin", "hidden-one"); },
       {{"g.hqr_2.bin", V::PutBack}},
       {"1_1"},
       ""},
      {"an edited file that cannot be read",
       [&](PutBackTest& t) { fs::remove(t.file("2.bin")); },
       {{"g.hqr_2.bin", V::Refused}},
       {},
       "Cannot open file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // Edits from the case before would otherwise remain in the folder. The folder is emptied and
    // made again under the same path, while the local dir holds only the copy for comparison.
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    dir_.write("g.hqr", smallGame());
    const Manifest manifest = extractAllWithManifest(archivePath(), dir_.folder(), false);
    c.edit(*this);
    // Read after the edit, because some cases change the archive themselves; this is the state
    // that put back starts from.
    const std::string before = readFile(archivePath());
    const PutBackPlan plan = planPutBack(archivePath(), manifest, dir_.folder());
    ASSERT_FALSE(plan.layoutRefusal) << *plan.layoutRefusal;
    EXPECT_EQ(plan.fileCount, 4u);
    std::map<std::string, PutBackVerdict> expected = {{"g.hqr_1.bin", V::Unchanged},
                                                      {"g.hqr_1_1.bin", V::Unchanged},
                                                      {"g.hqr_2.bin", V::Unchanged},
                                                      {"g.hqr_3.bin", V::Unchanged}};
    for (const auto& [name, verdict] : c.verdicts) expected[name] = verdict;
    EXPECT_EQ(verdictsByFile(plan), expected);

    RowReplacements same;  // what replace --row of the files put back writes
    for (const PutBackItem& item : plan.items) {
      // Only items with the verdict PutBack enter the comparison. For a conflict or a refused file
      // the map stays empty, so the final comparison demands that the archive keeps its bytes.
      if (item.verdict == V::PutBack) {
        EXPECT_EQ(item.sameAsRows, c.sameAsRows);
        EXPECT_EQ(item.needsConfirmation(), !c.sameAsRows.empty());
        same.emplace(item.row, item.path);
      }
      // A refused item makes plan.refused() true, yet putBackFiles below must still return
      // normally. Only a layoutRefusal is expected to throw.
      if (item.verdict == V::Conflict || item.verdict == V::Refused) {
        EXPECT_NE(item.reason.find(c.reason), std::string::npos) << item.reason;
        EXPECT_TRUE(plan.refused());
      }
    }
    // Unconfirmed, a file of another entry's bytes stays out.
    putBackFiles(plan, {}, {});
    if (!c.sameAsRows.empty()) {
      EXPECT_EQ(readFile(archivePath()), before);
    }
    // Carries out the same plan a second time. Where the first call has already written the file,
    // the result must still equal a single replace; where confirmation was needed, this is the
    // call that writes.
    putBackFiles(plan, everyItem(plan), {});
    const std::string putBack = readFile(archivePath());
    dir.write("g.hqr", before);
    replaceRows(dir.folder() + "g.hqr", same, true);
    EXPECT_EQ(putBack, readFile(dir.path() / "g.hqr"));
    // Again: the same folder changes nothing.
    const PutBackPlan again = planPutBack(archivePath(), manifest, dir_.folder());
    EXPECT_FALSE(std::ranges::any_of(again.items, [](const PutBackItem& item) {
      return item.verdict == V::PutBack;
    }));
  }
}

// Every file of every game-shaped archive edited on its own, also a shared
// slot's: the put back writes what replace --row of that file writes, and
// putting the folder back again changes nothing.
TEST_F(PutBackTest, GivesWhatReplaceOfTheSameFileGives) {
  for (const GameArchive& game : gameShapedArchives()) {
    const std::string name = game.voice ? "game.vox" : "game.hqr";
    TempDir scratch;
    const std::string path = dir_.write(name, game.bytes);
    const Manifest manifest = extractAllWithManifest(path, dir_.folder(), game.voice);
    const PutBackPlan unedited = planPutBack(path, manifest, dir_.folder());
    ASSERT_FALSE(unedited.layoutRefusal) << game.label << ": " << *unedited.layoutRefusal;
    ASSERT_EQ(unedited.fileCount, game.ids.size());
    for (std::size_t i = 0; i < unedited.items.size(); ++i) {
      const PutBackItem& item = unedited.items[i];
      SCOPED_TRACE(game.label + ", " + item.file);
      dir_.write(name, game.bytes);
      const std::string kept = readFile(item.path);
      // Tone and length both depend on i, for example tone 15 and 6 samples for i = 2, so each
      // take is distinct. The put back below passes no confirmations, so a take equal to another
      // entry's bytes would be left out.
      const std::string take = game.voice ? sound(static_cast<std::int16_t>(7 * i + 1), 4 + i)
                                          : "edited " + std::to_string(i);
      dir_.write(item.file, take);
      const PutBackPlan plan = planPutBack(path, manifest, dir_.folder());
      ASSERT_FALSE(plan.layoutRefusal) << *plan.layoutRefusal;
      ASSERT_EQ(plan.items[i].verdict, PutBackVerdict::PutBack);
      const ReplaceResult result = putBackFiles(plan, {}, {});
      ASSERT_EQ(result.rows.size(), 1u);
      EXPECT_TRUE(result.rows[0].changed);

      const std::string expected = scratch.write(name, game.bytes);
      replaceRows(expected, {{item.row, item.path}}, !game.voice);
      EXPECT_EQ(readFile(path), readFile(expected));

      const PutBackPlan again = planPutBack(path, manifest, dir_.folder());
      // A shared slot's edited file gives that slot an entry of its own, although the manifest
      // still lists it as shared. The layout must be accepted here because the entry holds the
      // file's bytes; a slot split off with other bytes is refused in
      // RefusesAManifestOfAnotherLayout.
      ASSERT_FALSE(again.layoutRefusal) << *again.layoutRefusal;
      EXPECT_EQ(again.items[i].verdict, PutBackVerdict::AlreadyThere);
      EXPECT_TRUE(putBackFiles(again, everyItem(again), {}).unchanged());
      EXPECT_EQ(readFile(path), readFile(expected));
      // Puts the extracted bytes back so that the next round has one edited file again, as the
      // check for a single result row requires. The archive is reset at the top of the loop.
      dir_.write(item.file, kept);
    }
  }
}

// Packed entries of a manifest of unpacked files go back packed in their
// type, as replace --compress puts them.
TEST_F(PutBackTest, UnpackedFilesGoBackPackedAgain) {
  const std::string original = "a line, a line, a line that repeats itself, a line";
  const std::string bytes = ArchiveBuilder()
                                .entry(packedPayload(original, 1), 1,
                                       static_cast<std::int32_t>(original.size()))
                                .entry("plain", 0)
                                .stop()
                                .build();
  const std::string path = dir_.write("g.hqr", bytes);
  const Manifest manifest = extractAllWithManifest(path, dir_.folder(), false, true);
  EXPECT_EQ(readFile(file("1.bin")), original);
  EXPECT_TRUE(std::ranges::all_of(planPutBack(path, manifest, dir_.folder()).items,
                                  [](const PutBackItem& item) {
                                    return item.verdict == PutBackVerdict::Unchanged;
                                  }));
  const std::string take = original + " and a new ending, a new ending";
  dir_.write("g.hqr_1.bin", take);
  const PutBackPlan plan = planPutBack(path, manifest, dir_.folder());
  ASSERT_EQ(plan.items[0].verdict, PutBackVerdict::PutBack);
  // The old size is that of the unpacked bytes, 50 here, and not the length of the packed data in
  // the archive, so it can be compared with the size of the edited file.
  EXPECT_EQ(plan.items[0].oldSize, std::ssize(original));
  putBackFiles(plan, {}, {});

  TempDir scratch;
  const std::string expected = scratch.write("g.hqr", bytes);
  ReplaceOptions compress;
  compress.ripperMode = true;
  compress.compress = true;
  replaceRows(expected, {{0, file("1.bin")}}, compress);
  EXPECT_EQ(readFile(path), readFile(expected));
  EXPECT_EQ(planPutBack(path, manifest, dir_.folder()).items[0].verdict,
            PutBackVerdict::AlreadyThere);
}

// A manifest of another archive or layout refuses everything and writes
// nothing.
TEST_F(PutBackTest, RefusesAManifestOfAnotherLayout) {
  struct Case {
    std::string label;
    std::function<void(Manifest&, PutBackTest&)> change;
    std::string refusal;  // part of it
  };
  // The slot must have a table entry of its own, which in smallGame means 0 or 1. Slot 2 appears
  // only in the sharedWith list of slot 0's entry, so the search would not find it.
  const auto entryOfSlot = [](Manifest& manifest, std::uint16_t slot) -> ManifestEntry& {
    return *std::ranges::find_if(manifest.entries, [&](const ManifestEntry& entry) {
      return entry.item == ManifestItem::TableEntry && entry.slot == slot;
    });
  };
  // The changes start from the four-slot table of smallGame. One more slot gives "5 slots" against
  // 4; moving bravo's entry to slot 3 points it at the stop; clearing sharedWith leaves slot 2
  // without a listing.
  const std::vector<Case> cases = {
      {"another archive's name",
       [](Manifest& m, PutBackTest&) { m.archive = "other.hqr"; },
       "the manifest describes other.hqr, not g.hqr"},
      {"another table size",
       [](Manifest& m, PutBackTest&) { *m.tableSlots += 1; },
       "a table of 5 slots, g.hqr has 4 now"},
      {"a slot that is no row now",
       [&](Manifest& m, PutBackTest&) { entryOfSlot(m, 1).slot = 3; },
       "slot 3 (g.hqr_2.bin) holds no entry in g.hqr now"},
      {"a row the manifest does not list",
       [&](Manifest& m, PutBackTest&) { entryOfSlot(m, 0).sharedWith.clear(); },
       "slot 2 of g.hqr holds an entry that the manifest does not list"},
      {"a shared slot that no longer shares its entry",
       [](Manifest&, PutBackTest& t) {
         // Row 2 gets its own entry in the archive while the manifest still lists slot 2 as
         // sharing slot 0's.
         replaceRows(t.archivePath(), {{2, t.dir_.write("other", "own bytes")}}, true);
       },
       "slot 2 (g.hqr_3.bin) no longer shares its entry with slot 0 (g.hqr_1.bin)"},
      {"a hidden entry that is not there",
       [](Manifest& m, PutBackTest&) {
         // Describes a first hidden entry after slot 1, hence 2_1, where smallGame has one only
         // after slot 0.
         ManifestEntry hidden;
         hidden.slot = 1;
         hidden.file = "g.hqr_2_1.bin";
         hidden.item = ManifestItem::HiddenEntry;
         m.entries.push_back(hidden);
       },
       "hidden entry 2_1 (g.hqr_2_1.bin) is not in g.hqr now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir_.write("g.hqr", smallGame());
    Manifest manifest = extractAllWithManifest(path, dir_.folder(), false);
    // Gives the plan a file that would otherwise go back, so the unchanged archive shows that the
    // layout refusal stopped it.
    dir_.write("g.hqr_2.bin", "edited");
    c.change(manifest, *this);
    const std::string before = readFile(path);
    const PutBackPlan plan = planPutBack(path, manifest, dir_.folder());
    ASSERT_TRUE(plan.layoutRefusal);
    EXPECT_NE(plan.layoutRefusal->find(c.refusal), std::string::npos) << *plan.layoutRefusal;
    EXPECT_TRUE(plan.refused());
    // Confirming all items does not override a layout refusal.
    EXPECT_THROW(putBackFiles(plan, everyItem(plan), {}), Failure);
    EXPECT_EQ(readFile(path), before);
  }
}

// A manifest of selected rows names files by row index and puts them back
// by slot.
TEST_F(PutBackTest, AManifestOfSelectedRowsPutsBackBySlot) {
  const std::string bytes = ArchiveBuilder()
                                .entry("zero", 0)
                                .empty()
                                .entry("two", 0)
                                .entry("three", 0)
                                .stop()
                                .build();
  const std::string path = dir_.write("g.hqr", bytes);
  const Manifest manifest = extractRowsWithManifest(path, dir_.folder(), {1, 2});
  // Without a table size the manifest makes no claim to cover the whole archive, so slot 0, which
  // it does not list, is no reason to refuse.
  ASSERT_FALSE(manifest.tableSlots);
  dir_.write("g.hqr_2.bin", "three, edited");
  const PutBackPlan plan = planPutBack(path, manifest, dir_.folder());
  ASSERT_FALSE(plan.layoutRefusal) << *plan.layoutRefusal;
  EXPECT_EQ(verdictsByFile(plan), (std::map<std::string, PutBackVerdict>{
                                      {"g.hqr_1.bin", PutBackVerdict::Unchanged},
                                      {"g.hqr_2.bin", PutBackVerdict::PutBack}}));
  // The file is named by row index 2, but its entry is the third one listed, so its ID is 3.
  // Taking the 2 in the name for an ID would overwrite "two".
  EXPECT_EQ(plan.items[1].rowId, "3");
  putBackFiles(plan, {}, {});
  TempDir scratch;
  const std::string expected = scratch.write("g.hqr", bytes);
  replaceRows(expected, {{2, file("2.bin")}}, true);
  EXPECT_EQ(readFile(path), readFile(expected));
}

// In voice mode an edited file must be a WAV file; an entry that is no WAV
// file but whose file is unchanged is fine.
TEST_F(PutBackTest, VoiceFilesMustBeWavFiles) {
  const std::string bytes =
      ArchiveBuilder().entry(asStored(sound(5, 4)), 0).entry("not a sound", 0).stop().build();
  const std::string path = dir_.write("g.vox", bytes);
  const Manifest manifest = extractAllWithManifest(path, dir_.folder(), true);
  dir_.write("g.vox_1.wav", "no sound at all");
  const PutBackPlan plan = planPutBack(path, manifest, dir_.folder());
  ASSERT_EQ(plan.items.size(), 2u);
  EXPECT_EQ(plan.items[0].verdict, PutBackVerdict::Refused);
  EXPECT_EQ(plan.items[0].reason, "g.vox_1.wav is not a WAV file");
  // The second entry holds no WAV data either, but its file was not edited, so nothing would be
  // written and the check does not apply.
  EXPECT_EQ(plan.items[1].verdict, PutBackVerdict::Unchanged);
  EXPECT_TRUE(plan.refused());
}

// Thousands are grouped and the sign is written out, and a change of one byte takes the singular.
// In the summary the total decides between "entry" and "entries", not the number put back, so 0 of
// 1 is still singular.
TEST(PutBackTextTest, SizeChangesAndSummaries) {
  EXPECT_EQ(sizeChangeText(1000, 2204), "+1,204 bytes");
  EXPECT_EQ(sizeChangeText(2204, 1000), "-1,204 bytes");
  EXPECT_EQ(sizeChangeText(5, 6), "+1 byte");
  EXPECT_EQ(sizeChangeText(5, 5), "same size");
  EXPECT_EQ(putBackSummary(3, 21), "3 of 21 entries put back");
  EXPECT_EQ(putBackSummary(0, 1), "0 of 1 entry put back");
}

}  // namespace
}  // namespace zandrop::test
