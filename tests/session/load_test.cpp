// "Select file" and archives named from outside: the rows listed, the mode
// taken from the name, the folders remembered, and loads that fail or are
// cancelled.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "session/session_rig.h"
#include "support/archive_builder.h"
#include "support/game_archives.h"
#include "support/system_texts.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

TEST(LoadCommandTest, ListsEveryEntryAsNumbers) {
  SessionRig rig;
  const ArchiveBuilder builder = entriesOfEveryKind();
  const std::string path = rig.archives.write("SOUND.VOX", builder.build());
  rig.session.setRipperMode(true);
  rig.view.selection = {0};
  rig.view.archiveAnswers.push_back(path);

  rig.session.run(Command::SelectFile);

  EXPECT_EQ(rig.view.rows, std::vector<RowNumbers>({{builder.entryOffset(0), 3, 1000, 7},
                                                    {builder.entryOffset(1), 5, 5, 65535},
                                                    {-16, 0, 0, 0},
                                                    {builder.entryOffset(2), -5, 2, 1},
                                                    {2147483632, 0, 0, 0}}));
  EXPECT_EQ(rig.session.rows().size(), 5u);
  EXPECT_EQ(rig.view.entryCount, 5u);
  EXPECT_EQ(rig.view.statuses, Strings({"Loading list, please wait...", "Done..."}));
  EXPECT_FALSE(rig.view.cancelShown);
  EXPECT_EQ(rig.view.archivePath, path);
  EXPECT_EQ(rig.session.archivePath(), path);
  EXPECT_EQ(rig.view.ripperMode, false);
  EXPECT_FALSE(rig.session.ripperMode());
  // The next chooser opens in the archive's folder, offering it again.
  EXPECT_EQ(rig.session.archiveChooserFolder(), rig.archives.folder());
  EXPECT_EQ(rig.session.archiveChooserFile(), path);
  EXPECT_EQ(rig.view.rememberedFolder(RememberedFolder::Archive), rig.archives.folder());
  EXPECT_TRUE(rig.view.selection.empty());
  EXPECT_EQ(rig.view.controls, idleControls(0));
  // Rows 3 to 5 lie outside the file: they stay listed, and one box, once
  // they are on screen, says the file is damaged.
  EXPECT_EQ(
      rig.view.errors,
      Strings({path + ": 3 entries lie outside the file (first: ID 3): the file is truncated or "
                      "damaged."}));
  EXPECT_EQ(rig.view.rowsShownAtErrors, std::vector<std::size_t>({5}));
}

// Entries no slot points at are listed after the table's rows, under the ID
// their files get, and counted; the rows are those the core's commands
// number, which Extract selected and Replace with file rely on.
TEST(LoadCommandTest, ListsHiddenEntriesAfterTheTable) {
  for (const GameArchive& game : gameShapedArchives()) {
    SCOPED_TRACE(game.label);
    SessionRig rig;
    const std::string path = rig.open(game.voice ? "GAME.VOX" : "GAME.HQR", game.bytes);

    EXPECT_EQ(rig.view.ids, game.ids);
    EXPECT_EQ(rig.view.entryCount, game.ids.size());
    std::vector<RowNumbers> listed;
    Archive archive = openArchive(path);
    for (const ListedEntry& entry : listEntries(archive)) listed.push_back(rowNumbers(entry));
    EXPECT_EQ(rig.view.rows, listed);
    EXPECT_EQ(rig.view.status(), "Done...");
  }
}

TEST(LoadCommandTest, ModeFollowsTheFileName) {
  struct Case {
    const char* fileName;
    bool ripper;
  };
  const Case cases[] = {{"SOUND.VOX", false},   {"x.vox", false}, {"Mixed.Vox", false},
                        {".vox", false},        {"a.hqr", true},  {"NODOT", true},
                        {"SOUND.VOX.BAK", true}};
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.fileName);
    SessionRig rig;
    rig.session.setRipperMode(!testCase.ripper);

    rig.open(testCase.fileName, archiveOf(smallPayloads(1)));

    EXPECT_EQ(rig.view.ripperMode, testCase.ripper);
    EXPECT_EQ(rig.session.ripperMode(), testCase.ripper);
    EXPECT_EQ(rig.view.rows.size(), 1u);
  }
}

TEST(LoadCommandTest, TypedNameWithoutExtensionGetsOne) {
  struct Case {
    const char* name;
    Strings files;
    std::string typed;
    std::string loaded;
  };
  const Case cases[] = {
      {"small letters", {"SOUND.vox"}, "SOUND", "SOUND.vox"},
      {"the name itself exists", {"SOUND", "SOUND.vox"}, "SOUND", "SOUND"},
#ifndef _WIN32
      // Names that differ in case only are one name on Windows.
      {"capitals", {"SPEECH.VOX"}, "SPEECH", "SPEECH.VOX"},
      {"both: small letters first", {"SOUND.VOX", "SOUND.vox"}, "SOUND", "SOUND.vox"},
#endif
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    for (const std::string& file : testCase.files)
      rig.archives.write(file, archiveOf(smallPayloads(2)));
    rig.view.archiveAnswers.push_back(rig.archives.folder() + testCase.typed);

    rig.session.run(Command::SelectFile);

    EXPECT_EQ(rig.view.errors, Strings());
    EXPECT_EQ(rig.view.archivePath, rig.archives.folder() + testCase.loaded);
    EXPECT_EQ(rig.view.rows.size(), 2u);
  }
}

// An archive that cannot be opened leaves the window as the user had it: the
// archive, its rows and count, the status, the mode the user chose and the
// selection.
TEST(LoadCommandTest, FailedLoadChangesNothing) {
  struct Case {
    const char* name;
    std::string typed;   // in a folder of its own
    std::string opened;  // what the message names
    bool fromOutside;
    bool held;  // the file exists, held by another open
    std::string reason;
  };
  const std::string missing = "(" + missingFileReason() + ")";
  const Case cases[] = {
      {"missing", "missing.vox", "missing.vox", false, false, missing},
      {"missing, other extension", "missing.hqr", "missing.hqr", false, false, missing},
      {"missing, typed without extension", "missing", "missing.vox", false, false, missing},
      {"missing, named from outside", "missing", "missing", true, false, missing},
      {"held by another open", "held.vox", "held.vox", false, true, "(in use by another program)"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    const std::string good = rig.open("a.hqr", archiveOf(smallPayloads(3)));
    // The user's own choices since: a row selected and the mode changed.
    rig.view.selection = {1};
    rig.session.selectionChanged();
    rig.session.setRipperMode(false);
    const ScriptedView before = rig.view;
    const std::string chooserBefore = rig.session.archiveChooserFolder();
    TempDir other;
    std::optional<Archive> held;
    if (testCase.held) held = openArchive(other.write(testCase.typed, archiveOf(smallPayloads(1))));
    const std::string typed = other.folder() + testCase.typed;

    if (testCase.fromOutside) {
      rig.session.openFromOutside({typed});
    } else {
      rig.view.archiveAnswers.push_back(typed);
      rig.session.run(Command::SelectFile);
    }

    EXPECT_EQ(rig.view.errors, Strings({"Cannot open file " + other.folder() + testCase.opened +
                                        " " + testCase.reason + "."}));
    EXPECT_EQ(rig.session.archivePath(), good);
    EXPECT_EQ(rig.view.archivePath, good);
    EXPECT_EQ(rig.session.rows().size(), 3u);
    EXPECT_EQ(rig.view.rows, before.rows);
    EXPECT_EQ(rig.view.entryCount, before.entryCount);
    EXPECT_EQ(rig.view.statuses, before.statuses);
    EXPECT_FALSE(rig.session.ripperMode());
    EXPECT_EQ(rig.view.ripperMode, before.ripperMode);
    EXPECT_EQ(rig.view.selection, before.selection);
    EXPECT_EQ(rig.session.archiveChooserFolder(), chooserBefore);
    EXPECT_EQ(rig.view.remembered, before.remembered);
    EXPECT_FALSE(rig.view.cancelShown);
    EXPECT_EQ(rig.view.controls, idleControls(1));
  }
}

// A cancelled load lists the table's rows read so far and no hidden row:
// those follow only from the whole table.
TEST(LoadCommandTest, CancelKeepsTheRowsReadSoFar) {
  constexpr std::uint32_t kEntries = 65535;
  SessionRig rig;
  rig.view.archiveAnswers.push_back(rig.archives.write("BIG.VOX", slowListing(kEntries)));
  // Cancel is pressed as soon as a row has been read.
  std::optional<SessionRig::CancelPress> pressed;
  rig.cancelOnceWhen([&] { return !rig.session.rows().empty(); }, pressed);

  rig.session.run(Command::SelectFile);

  ASSERT_TRUE(pressed.has_value()) << "the load ended before Cancel could be pressed";
  EXPECT_TRUE(pressed->cancelShown);
  EXPECT_EQ(pressed->controls, kLoadControls);
  const std::size_t rows = rig.view.rows.size();
  EXPECT_GE(rows, 1u);
  EXPECT_LT(rows, kEntries);
  EXPECT_EQ(rig.view.rows, slowListingRows(kEntries, rows));
  EXPECT_EQ(rig.session.rows().size(), rows);
  EXPECT_EQ(rig.view.entryCount, rows);
  EXPECT_EQ(rig.view.status(), "Done...");
  EXPECT_FALSE(rig.view.cancelShown);
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.view.controls, idleControls(0));

  // The next load is not cancelled by the last one's Cancel.
  rig.view.onInput = {};
  rig.open("SMALL.VOX", archiveOf(smallPayloads(3)));
  EXPECT_EQ(rig.view.rows.size(), 3u);
}

}  // namespace
}  // namespace zandrop::test
