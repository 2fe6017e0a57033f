// "Replace with file…": the chosen file put into the archive in place of the
// one selected row, the list read again, and the replacements that are
// cancelled or refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layout.h"
#include "session/session_rig.h"
#include "support/archive_builder.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

// A row of an archive as the core reads it, without its offset, which a
// rewrite may move.
struct StoredRow {
  std::uint16_t slot = 0;
  std::int32_t storedSize = 0;
  std::int32_t originalSize = 0;
  std::uint16_t entryType = 0;
  std::string bytes;

  bool operator==(const StoredRow&) const = default;
};

void PrintTo(const StoredRow& row, std::ostream* out) {
  *out << "{slot " << row.slot << ", stored " << row.storedSize << ", original " << row.originalSize
       << ", type " << row.entryType << ", " << row.bytes.size() << " bytes}";
}

std::vector<StoredRow> storedRows(const std::string& path) {
  Archive archive = openArchive(path);
  std::vector<StoredRow> rows;
  for (const ListedEntry& entry : listEntries(archive)) {
    std::string bytes(static_cast<std::size_t>(std::max(0, entry.header.storedSize)), '\0');
    bytes.resize(archive.readAt(entry.offset + 10, std::as_writable_bytes(std::span(bytes))));
    rows.push_back({entry.slot, entry.header.storedSize, entry.header.originalSize,
                    entry.header.entryType, bytes});
  }
  return rows;
}

std::vector<RowNumbers> listedRows(const std::string& path) {
  Archive archive = openArchive(path);
  std::vector<RowNumbers> rows;
  for (const ListedEntry& entry : listEntries(archive)) rows.push_back(rowNumbers(entry));
  return rows;
}

// Rows 0 to 2 are the entries of slots 0, 2 and 3; row 3 (ID 3_1) is an
// entry no slot points at, stored after slot 2's, holding hiddenStored.
std::string fourRows(const std::string& hiddenStored = asStored(makeWav({7, 8}))) {
  return ArchiveBuilder()
      .entry(asStored(makeWav({1, 2})), 7, 1000)
      .empty()
      .entry(asStored(makeWav({3, 4, 5})), 3, 2000)
      .hidden(hiddenStored)
      .entry(asStored(makeWav({6})), 1)
      .stop()
      .build();
}

TEST(ReplaceCommandTest, ReplacesTheRowAndSelectsItAgain) {
  struct Case {
    const char* archiveName;
    bool ripper;
    std::size_t row;
    std::string file;
    std::string stored;  // what the archive then holds for the row
  };
  const std::string wavFile = makeWav({100, -100, 200, -200});
  const std::string edited = "any bytes at all, edited";
  const Case cases[] = {
      // The row's old first stored byte stays in front of the WAV.
      {"SOUNDS.VOX", false, 1, wavFile, asStored(wavFile)},
      {"ITEMS.HQR", true, 1, edited, edited},
      {"SOUNDS.VOX", false, 3, wavFile, asStored(wavFile)},
      {"ITEMS.HQR", true, 3, edited, edited},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.archiveName) + ", row " + std::to_string(testCase.row));
    SessionRig rig;
    const std::string path = rig.open(testCase.archiveName, fourRows());
    const std::string file = rig.archives.write("edited", testCase.file);
    std::vector<StoredRow> expected = storedRows(path);
    const std::int32_t oldSize = expected[testCase.row].storedSize;
    const auto size = static_cast<std::int32_t>(testCase.stored.size());
    // A hidden row keeps the slot of the entry it follows.
    expected[testCase.row] = {2, size, size, 0, testCase.stored};
    rig.view.selection = {testCase.row};
    rig.session.selectionChanged();
    rig.view.replacementAnswers.push_back(file);
    rig.view.statuses.clear();

    rig.session.run(Command::Replace);

    EXPECT_EQ(rig.view.errors, Strings());
    EXPECT_EQ(rig.view.replacementModes, std::vector<bool>({testCase.ripper}));
    EXPECT_EQ(rig.view.replacementTitles,
              Strings({"Replace ID " + rig.view.ids[testCase.row] + " with file"}));
    EXPECT_EQ(storedRows(path), expected);
    // A hidden entry is rewritten where it was, every other byte kept.
    if (testCase.row == 3) {
      EXPECT_EQ(readFile(pathFromUtf8(path)), fourRows(testCase.stored));
    }
    // The list shows the archive as it now is, with the same row selected.
    EXPECT_EQ(rig.view.rows, listedRows(path));
    EXPECT_EQ(rig.view.ids, Strings({"1", "2", "3", "3_1"}));
    EXPECT_EQ(rig.view.entryCount, 4u);
    EXPECT_EQ(rig.view.selection, std::set<std::size_t>({testCase.row}));
    ASSERT_FALSE(rig.view.statuses.empty());
    EXPECT_EQ(rig.view.statuses.front(), "Replacing file...");
    // The status names the row and how its size changed; Undo is offered.
    const std::int32_t change = size - oldSize;
    EXPECT_EQ(rig.view.status(), "Replaced ID " + rig.view.ids[testCase.row] + " (" +
                                     (change >= 0 ? "+" : "") + std::to_string(change) + " bytes)");
    EXPECT_EQ(rig.view.controls, idleControls(1, true));
  }
}

// With Unpack set, a file put back into a packed row is packed again in the
// row's type, so that it reads back as the file; other rows, and every row
// without Unpack, get the file as it is.
TEST(ReplaceCommandTest, UnpackPacksTheFileAgainInTheRowsType) {
  struct Case {
    const char* archiveName;
    bool unpack;
    std::size_t row;
    std::uint16_t type;  // the row's type afterwards
  };
  const Case cases[] = {
      {"ITEMS.HQR", true, 0, 1},  {"ITEMS.HQR", true, 1, 2},  {"ITEMS.HQR", true, 2, 0},
      {"ITEMS.HQR", false, 0, 0}, {"SOUNDS.VOX", true, 1, 2},
  };
  const std::string sound = makeWav(std::vector<std::int16_t>(300, 1234));
  const std::string edited = "x" + std::string(500, 'e') + "dited";
  const std::string archive =
      ArchiveBuilder()
          .entry(packedPayload(asStored(sound), 1), 1, static_cast<std::int32_t>(sound.size()))
          .entry(packedPayload(asStored(sound), 2), 2, static_cast<std::int32_t>(sound.size()))
          .entry(asStored(sound), 0)
          .stop()
          .build();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.archiveName) + ", row " + std::to_string(testCase.row) +
                 (testCase.unpack ? ", Unpack set" : ""));
    SessionRig rig;
    const std::string path = rig.open(testCase.archiveName, archive);
    const bool ripper = rig.session.ripperMode();
    const std::string content = ripper ? edited : sound;
    const std::string file = rig.archives.write("edited", content);
    rig.session.setUnpack(testCase.unpack);
    rig.view.selection = {testCase.row};
    rig.view.replacementAnswers.push_back(file);

    rig.session.run(Command::Replace);

    ASSERT_EQ(rig.view.errors, Strings());
    const StoredRow row = storedRows(path)[testCase.row];
    EXPECT_EQ(row.entryType, testCase.type);
    EXPECT_EQ(row.originalSize, static_cast<std::int32_t>(content.size()));
    EXPECT_EQ(row.bytes == content || row.bytes == asStored(content), testCase.type == 0);
    // Extracted as the box stands, the row is the file again.
    rig.session.run(Command::ExtractSelected);
    const std::string name = std::string(testCase.archiveName) + "_" +
                             std::to_string(testCase.row) + (ripper ? ".___" : ".wav");
    EXPECT_EQ(rig.outFiles(), FileMap({{name, content}}));
  }
}

// Packing a large file again takes a while, during which the window answers.
TEST(ReplaceCommandTest, TheWindowAnswersWhileALargeFileIsPacked) {
  SessionRig rig;
  const std::string original = "small entry";
  const std::string archive =
      rig.open("ITEMS.HQR",
               ArchiveBuilder()
                   .entry(packedPayload(original, 1), 1, static_cast<std::int32_t>(original.size()))
                   .stop()
                   .build());
  std::string large;
  for (int i = 0; large.size() < 3 * 1024 * 1024; ++i)
    large += "line " + std::to_string(i * 7919 % 100003) + " of a large edited file\n";
  const std::string file = rig.archives.write("large", large);
  // The archive is locked while it is rewritten: the status tells the turns
  // of the rewrite from those of the list read afterwards.
  int turnsDuringRewrite = 0;
  rig.view.onInput = [&] {
    if (rig.view.status() == "Replacing file...") ++turnsDuringRewrite;
  };
  rig.session.setUnpack(true);
  rig.view.selection = {0};
  rig.view.replacementAnswers.push_back(file);

  rig.session.run(Command::Replace);

  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_GT(turnsDuringRewrite, 0);
  EXPECT_EQ(storedRows(archive)[0].entryType, 1);
}

// A voice archive takes only WAV files: a refused file, like a cancelled
// chooser, leaves the archive, the list and the selection as they were.
TEST(ReplaceCommandTest, CancelledOrRefusedReplacementChangesNothing) {
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "chooser cancelled" : "voice mode, not a WAV file");
    SessionRig rig;
    const std::string path = rig.open("SOUNDS.VOX", fourRows());
    const std::string bytes = readFile(pathFromUtf8(path));
    const std::string file = rig.archives.write("notes.txt", "not a sound");
    rig.view.selection = {0};
    const std::vector<RowNumbers> rows = rig.view.rows;
    const Strings statuses = rig.view.statuses;
    rig.view.replacementAnswers.push_back(cancelled ? std::nullopt : std::optional(file));

    rig.session.run(Command::Replace);

    EXPECT_EQ(rig.view.errors, cancelled ? Strings() : Strings({file + " is not a WAV file."}));
    EXPECT_EQ(readFile(pathFromUtf8(path)), bytes);
    EXPECT_EQ(listFolder(rig.archives.path()), Strings({"SOUNDS.VOX", "notes.txt"}));
    EXPECT_EQ(rig.view.rows, rows);
    EXPECT_EQ(rig.view.selection, std::set<std::size_t>({0}));
    if (cancelled) {
      EXPECT_EQ(rig.view.statuses, statuses);
    }
    EXPECT_EQ(rig.view.controls, idleControls(1));
  }
}

// In voice mode a take of another format than its entry's is asked about
// before anything is written: No leaves the archive as it was, Yes puts it
// back. A take of the same format is not asked about.
TEST(ReplaceCommandTest, TakeOfAnotherFormatIsAskedAboutFirst) {
  struct Case {
    const char* name;
    std::uint32_t rate;
    std::optional<bool> answer;  // nothing: no question
  };
  const Case cases[] = {
      {"another rate, No", 22050, false},
      {"another rate, Yes", 22050, true},
      {"the same format", 8000, std::nullopt},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    const std::string path = rig.open("SOUNDS.VOX", fourRows());
    const std::string before = readFile(pathFromUtf8(path));
    const std::string take = makeWav({9, 8, 7, 6}, testCase.rate);
    const std::string file = rig.archives.write("take.wav", take);
    rig.view.selection = {2};
    rig.view.replacementAnswers.push_back(file);
    if (testCase.answer) rig.view.yesNoAnswers.push_back(*testCase.answer);

    rig.session.run(Command::Replace);

    EXPECT_EQ(rig.view.errors, Strings());
    std::vector<ScriptedView::Question> expected;
    if (testCase.answer)
      expected.push_back({"Replace ID 3 with file",
                          file + " is 22,050 Hz mono 16-bit PCM; ID 3 is 8,000 Hz mono 16-bit PCM: "
                                 "the game would play it wrong. Put it back anyway?"});
    ASSERT_EQ(rig.view.questions.size(), expected.size());
    if (!expected.empty()) {
      EXPECT_EQ(rig.view.questions[0].title, expected[0].title);
      EXPECT_EQ(rig.view.questions[0].text, expected[0].text);
    }
    const bool replaced = testCase.answer.value_or(true);
    if (replaced) {
      EXPECT_EQ(storedRows(path)[2].bytes, asStored(take));
      EXPECT_EQ(rig.view.status(), "Replaced ID 3 (+6 bytes)");
    } else {
      EXPECT_EQ(readFile(pathFromUtf8(path)), before);
    }
    EXPECT_EQ(rig.view.controls, idleControls(1, replaced));
    // The archive, the take, and what is kept for Undo.
    EXPECT_EQ(listFolder(rig.archives.path()).size(), replaced ? 3u : 2u);
  }
}

// A file that holds the row's bytes already writes nothing, and says so.
TEST(ReplaceCommandTest, FileThatHoldsTheRowAlreadyChangesNothing) {
  SessionRig rig;
  const std::string path = rig.open("SOUNDS.VOX", fourRows());
  const auto modified = fs::last_write_time(pathFromUtf8(path));
  rig.view.selection = {1};
  rig.session.run(Command::ExtractSelected);
  rig.view.replacementAnswers.push_back(rig.outputPath("SOUNDS.VOX", 1, ".wav"));

  rig.session.run(Command::Replace);

  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.view.status(), "ID 2 holds that file already: nothing changed");
  EXPECT_EQ(fs::last_write_time(pathFromUtf8(path)), modified);
  EXPECT_EQ(listFolder(rig.archives.path()), Strings({"SOUNDS.VOX"}));
  EXPECT_EQ(rig.view.controls, idleControls(1));
}

TEST(ReplaceCommandTest, NeedsExactlyOneSelectedRow) {
  for (const std::set<std::size_t>& selection :
       {std::set<std::size_t>{}, std::set<std::size_t>{0, 1}, std::set<std::size_t>{1}}) {
    SCOPED_TRACE(std::to_string(selection.size()) + " rows selected");
    SessionRig rig;
    const std::string path = rig.open("ITEMS.HQR", fourRows());
    const std::string bytes = readFile(pathFromUtf8(path));
    rig.view.selection = selection;
    rig.session.selectionChanged();
    const bool one = selection.size() == 1;
    EXPECT_EQ(rig.view.controls.replace, one);
    if (one) rig.view.replacementAnswers.push_back(std::nullopt);

    rig.session.run(Command::Replace);

    // Only one row asks for a file.
    EXPECT_EQ(rig.view.replacementModes.size(), one ? 1u : 0u);
    EXPECT_EQ(readFile(pathFromUtf8(path)), bytes);
  }
}

// The chooser opens where edited files usually are: beside the archive, then
// where the last replacement came from, and beside the archive again once
// another archive is loaded.
TEST(ReplaceCommandTest, ChooserOpensBesideTheArchiveThenWhereTheLastFileWas) {
  SessionRig rig;
  const std::string path = rig.open("ITEMS.HQR", fourRows());
  TempDir edits;
  const std::string file = utf8(edits.path() / "edited.bin");
  edits.write("edited.bin", "edited");
  // Each folder with the separator the path names it with.
  const std::string archiveFolder = path.substr(0, path.size() - std::string("ITEMS.HQR").size());
  const std::string editsFolder = file.substr(0, file.size() - std::string("edited.bin").size());
  const auto replaceRow0 = [&](const std::optional<std::string>& answer) {
    rig.view.selection = {0};
    rig.view.replacementAnswers.push_back(answer);
    rig.session.run(Command::Replace);
  };

  replaceRow0(file);
  replaceRow0(std::nullopt);
  rig.view.archiveAnswers.push_back(path);
  rig.session.run(Command::SelectFile);
  replaceRow0(std::nullopt);

  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.view.replacementStarts, Strings({archiveFolder, editsFolder, archiveFolder}));
}

}  // namespace
}  // namespace zandrop::test
