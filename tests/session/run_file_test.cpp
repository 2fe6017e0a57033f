// "Run 1 file": each selected row written into the output folder, then
// handed to the desktop's program for its type, one at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session_rig.h"
#include "support/archive_builder.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

TEST(RunFileCommandTest, WritesEachRowThenWaitsForStopCurrent) {
  SessionRig rig;
  ArchiveBuilder builder;
  for (int i = 0; i < 4; ++i) builder.entry(asStored(wav(i)));
  rig.open("VOICES.VOX", builder.stop().build());
  rig.view.selection = {0, 2, 3};
  rig.view.programAnswers = {true, true, true};
  // Each file is held open for three turns of input before Stop current; a
  // run that went on meanwhile would open the next one.
  struct Opening {
    std::string status;
    std::string bytes;
    std::size_t openedSoFar = 0;
    int turns = 0;
  };
  std::vector<Opening> openings;
  rig.view.onInput = [&] {
    if (openings.size() < rig.view.opened.size())
      openings.push_back({rig.view.status(), readFile(pathFromUtf8(rig.view.opened.back()))});
    if (openings.empty()) return;
    Opening& opening = openings.back();
    opening.openedSoFar = rig.view.opened.size();
    if (++opening.turns == 3) rig.session.stopCurrent();
  };

  rig.session.run(Command::RunFile);

  const std::vector<int> rows = {0, 2, 3};
  Strings paths;
  for (int row : rows) paths.push_back(rig.outputPath("VOICES.VOX", row, ".wav"));
  EXPECT_EQ(rig.view.opened, paths);
  ASSERT_EQ(openings.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    // While it waits, the status names the file and what goes on to the next.
    EXPECT_EQ(openings[i].status, "Waiting on VOICES.VOX_" + std::to_string(rows[i]) +
                                      ".wav: Stop current goes on to the next");
    EXPECT_EQ(openings[i].bytes, wav(rows[i]));
    EXPECT_EQ(openings[i].openedSoFar, i + 1);
    EXPECT_EQ(openings[i].turns, 3);
  }
  // The files stay, as Extract selected writes them.
  EXPECT_EQ(listFolder(rig.out.path()),
            Strings({"VOICES.VOX_0.wav", "VOICES.VOX_2.wav", "VOICES.VOX_3.wav"}));
  EXPECT_EQ(rig.view.status(), "Done...");
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.view.controls, idleControls(3));
}

// A file no program takes is reported and not waited for; the run goes on.
TEST(RunFileCommandTest, TypeWithoutProgramIsReportedAndTheRunGoesOn) {
  SessionRig rig;
  const std::string first = pattern(600);
  const std::string second = pattern(700);
  rig.open("DATA.HQR", ArchiveBuilder().entry(first).entry(second).stop().build());
  rig.session.setExtension(".bin");
  rig.view.selection = {0, 1};
  rig.view.programAnswers = {false, true};
  std::vector<std::size_t> openedAtTurns;
  std::vector<std::size_t> boxesAtTurns;
  rig.view.onInput = [&] {
    openedAtTurns.push_back(rig.view.opened.size());
    boxesAtTurns.push_back(rig.view.errors.size());
    rig.session.stopCurrent();
  };

  rig.session.run(Command::RunFile);

  const std::string firstPath = rig.outputPath("DATA.HQR", 0, ".bin");
  EXPECT_EQ(rig.view.errors,
            Strings({"No program is associated with the type of the file " + firstPath + "."}));
  EXPECT_EQ(rig.view.opened, Strings({firstPath, rig.outputPath("DATA.HQR", 1, ".bin")}));
  // Only the second file was waited for, after the box for the first.
  EXPECT_EQ(openedAtTurns, std::vector<std::size_t>({2}));
  EXPECT_EQ(boxesAtTurns, std::vector<std::size_t>({1}));
  EXPECT_EQ(rig.outFiles(), FileMap({{"DATA.HQR_0.bin", first}, {"DATA.HQR_1.bin", second}}));
  EXPECT_EQ(rig.view.status(), "Done...");
}

// Stop all ends the run while a file is open: no further row is written or
// opened, and the status says how far the run came.
TEST(RunFileCommandTest, StopAllEndsTheRun) {
  SessionRig rig;
  ArchiveBuilder builder;
  for (int i = 0; i < 3; ++i) builder.entry(asStored(wav(i)));
  rig.open("DATA.HQR", builder.stop().build());
  rig.session.setExtension(".bin");
  rig.view.selection = {0, 1, 2};
  rig.view.programAnswers = {true, true, true};
  int turns = 0;
  rig.view.onInput = [&] {
    if (++turns == 2) rig.session.press(Control::StopAllButton);
  };

  rig.session.run(Command::RunFile);

  EXPECT_EQ(rig.view.opened, Strings({rig.outputPath("DATA.HQR", 0, ".bin")}));
  EXPECT_EQ(listFolder(rig.out.path()), Strings({"DATA.HQR_0.bin"}));
  EXPECT_EQ(rig.view.status(), "Cancelled: 1 of 3 files written");
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.view.controls, idleControls(3));
}

}  // namespace
}  // namespace zandrop::test
