// The list no longer matches its archive: a command that would use its rows
// writes, plays, opens and replaces nothing, reads the list again and says
// so; Extract all reads the table afresh and is not concerned.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session_rig.h"
#include "support/archive_builder.h"
#include "write/replace.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

std::string sounds(int first, int count) {
  ArchiveBuilder builder;
  for (int i = first; i < first + count; ++i) builder.entry(asStored(wav(i)));
  return builder.stop().build();
}

TEST(StaleListTest, CommandsOnRowsReadTheListAgainInsteadOfUsingIt) {
  enum class Change { WrittenInPlace, ReplacedByRename };
  struct Case {
    const char* name;
    Command command;
    Change change;
  };
  const Case cases[] = {
      {"Extract selected, file written in place", Command::ExtractSelected, Change::WrittenInPlace},
      {"Extract selected, file replaced", Command::ExtractSelected, Change::ReplacedByRename},
      {"Play", Command::Play, Change::ReplacedByRename},
      {"Run 1 file", Command::RunFile, Change::WrittenInPlace},
      {"Replace with file", Command::Replace, Change::ReplacedByRename},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    const std::string path = rig.open("SOUNDS.VOX", sounds(0, 4));
    rig.view.selection = {3};
    // Another program changes the archive after it was listed.
    if (testCase.change == Change::WrittenInPlace) {
      rig.archives.write("SOUNDS.VOX", sounds(10, 5));
    } else {
      const std::string bigger = rig.archives.write("bigger.wav", wav(20) + wav(21));
      replaceRows(path, {{0, bigger}}, false);
    }
    const std::string changed = readFile(pathFromUtf8(path));
    rig.view.errors.clear();

    rig.session.run(testCase.command);

    EXPECT_EQ(rig.view.errors,
              Strings({path + " changed since it was listed. The list has been read again; "
                              "select the entries again."}));
    EXPECT_EQ(rig.outFiles(), FileMap());
    EXPECT_TRUE(rig.view.sounds.empty());
    EXPECT_TRUE(rig.view.opened.empty());
    EXPECT_TRUE(rig.view.replacementModes.empty());
    EXPECT_EQ(readFile(pathFromUtf8(path)), changed);
    // The list shows the archive as it now is, with nothing selected, and
    // the next command uses it.
    EXPECT_EQ(rig.view.rows.size(), testCase.change == Change::WrittenInPlace ? 5u : 4u);
    EXPECT_EQ(rig.view.entryCount, rig.view.rows.size());
    EXPECT_TRUE(rig.view.selection.empty());
    rig.view.selection = {3};
    rig.session.run(Command::ExtractSelected);
    EXPECT_EQ(rig.outFiles().size(), 1u);
    EXPECT_EQ(rig.view.errors.size(), 1u);
  }
}

// Extract all checks as the commands on rows do: it writes nothing from a
// stale list, and the next run writes the archive as it now is.
TEST(StaleListTest, ExtractAllWritesNothingFromAStaleList) {
  SessionRig rig;
  const std::string path = rig.open("SOUNDS.VOX", sounds(0, 2));
  rig.archives.write("SOUNDS.VOX", sounds(10, 3));

  rig.session.run(Command::ExtractAll);

  EXPECT_EQ(rig.view.errors,
            Strings({path + " changed since it was listed. The list has been read again; select "
                            "the entries again."}));
  EXPECT_EQ(rig.outFiles(), FileMap());
  EXPECT_EQ(rig.view.rows.size(), 3u);

  rig.session.run(Command::ExtractAll);
  const FileMap expected = {
      {"SOUNDS.VOX_1.wav", wav(10)}, {"SOUNDS.VOX_2.wav", wav(11)}, {"SOUNDS.VOX_3.wav", wav(12)}};
  EXPECT_EQ(withoutManifests(rig.outFiles()), expected);
}

}  // namespace
}  // namespace zandrop::test
