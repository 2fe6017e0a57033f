// How every command runs: one at a time, with the other controls off
// meanwhile, a failure shown once, and a close of the window waiting for the
// command's next check.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session/session_rig.h"
#include "support/archive_builder.h"
#include "support/system_texts.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

constexpr Command kEveryCommand[] = {Command::SelectFile, Command::ChooseOutputFolder,
                                     Command::ExtractAll, Command::ExtractSelected,
                                     Command::Play,       Command::RunFile,
                                     Command::Replace,    Command::Activate};

struct NamedCommand {
  const char* name;
  Command command;
};

std::string threeSounds() {
  return ArchiveBuilder()
      .entry(asStored(wav(0)))
      .entry(asStored(wav(1)))
      .entry(asStored(wav(2)))
      .stop()
      .build();
}

TEST(CommandRunTest, CommandsDoNotNestAndTheOthersAreOffMeanwhile) {
  SessionRig rig;
  const std::string path = rig.open("SOUNDS.VOX", threeSounds());
  const std::string other = rig.archives.write("OTHER.HQR", archiveOf(smallPayloads(3)));
  rig.view.selection = {0, 2};
  rig.session.selectionChanged();
  rig.view.statuses.clear();

  // Every command, started as a control or a drop would start it, while the
  // first sound plays: any of them that ran would ask a chooser with no
  // answer, write files, play or open more, or load the other archive.
  std::optional<ControlStates> during;
  std::optional<ControlStates> afterSelecting;
  bool busyDuring = false;
  rig.view.onInput = [&] {
    if (during) return;
    during = rig.view.controls;
    busyDuring = rig.session.busy();
    for (Command command : kEveryCommand) rig.session.run(command);
    rig.session.openFromOutside({other});
    // One row selected now would allow Replace, but not while a command runs.
    rig.view.selection = {0};
    rig.session.selectionChanged();
    afterSelecting = rig.view.controls;
  };
  rig.session.run(Command::Play);

  ASSERT_TRUE(during.has_value());
  EXPECT_TRUE(busyDuring);
  EXPECT_EQ(*during, kBusyControls);
  EXPECT_EQ(afterSelecting, kBusyControls);
  EXPECT_EQ(rig.view.sounds.size(), 1u);
  EXPECT_EQ(rig.view.statuses, Strings({"Playing file...", "Playing file: 1", "Done..."}));
  EXPECT_EQ(rig.outFiles(), FileMap());
  EXPECT_EQ(rig.session.archivePath(), path);
  EXPECT_EQ(rig.view.archivePath, path);
  EXPECT_EQ(rig.view.opened, Strings());
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_FALSE(rig.session.busy());
  EXPECT_EQ(rig.view.controls, idleControls(1));
}

// The archive is deleted after it was listed: each command that reads it
// fails once, with the reason closed by a ".", and ends at rest.
TEST(CommandRunTest, FailureBecomesOneErrorBox) {
  const NamedCommand commands[] = {{"Extract all", Command::ExtractAll},
                                   {"Extract selected", Command::ExtractSelected},
                                   {"Play selected", Command::Play},
                                   {"Run 1 file", Command::RunFile}};
  for (const NamedCommand& testCase : commands) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    const std::string path = rig.open("VOICE.VOX", archiveOf(smallPayloads(2)));
    rig.view.selection = {0, 1};
    fs::remove(pathFromUtf8(path));

    rig.session.run(testCase.command);

    EXPECT_EQ(rig.view.errors,
              Strings({"Cannot open file " + path + " (" + missingFileReason() + ")."}));
    EXPECT_EQ(rig.outFiles(), FileMap());
    EXPECT_TRUE(rig.view.sounds.empty());
    EXPECT_FALSE(rig.view.cancelShown);
    EXPECT_FALSE(rig.session.busy());
    EXPECT_EQ(rig.view.controls, idleControls(2));
  }
}

// The user closes the window while a command runs: the close is put off, the
// command stops at its next check, and the window closes once it has ended.
TEST(CommandRunTest, CloseDuringCommandWaitsForItsEnd) {
  constexpr int kManyEntries = 10000;
  struct Case {
    const char* name;
    Command command;
    std::function<void(SessionRig&)> prepare;
    std::function<bool(SessionRig&)> closeNow;
    std::function<void(SessionRig&)> checkStoppedEarly;
  };
  const Case cases[] = {
      {"Select file", Command::SelectFile,
       [](SessionRig& rig) {
         rig.view.archiveAnswers.push_back(rig.archives.write("BIG.VOX", slowListing(65535)));
       },
       [](SessionRig& rig) { return !rig.session.rows().empty(); },
       [](SessionRig& rig) {
         EXPECT_GE(rig.view.rows.size(), 1u);
         EXPECT_LT(rig.view.rows.size(), 65535u);
         EXPECT_EQ(rig.view.entryCount, rig.view.rows.size());
       }},
      {"Extract all", Command::ExtractAll,
       [](SessionRig& rig) { rig.open("VOICE.VOX", archiveOf(smallPayloads(kManyEntries))); },
       [](SessionRig& rig) {
         return fs::exists(pathFromUtf8(rig.outputPath("VOICE.VOX", 1, ".wav")));
       },
       [](SessionRig& rig) {
         EXPECT_GE(rig.outFiles().size(), 1u);
         EXPECT_LT(rig.outFiles().size(), std::size_t{kManyEntries});
       }},
      {"Play selected", Command::Play,
       [](SessionRig& rig) {
         rig.open("SOUNDS.VOX", threeSounds());
         rig.view.selection = {0, 1, 2};
         rig.view.pollsPerSound = 5;
       },
       [](SessionRig&) { return true; },
       [](SessionRig& rig) {
         ASSERT_EQ(rig.view.sounds.size(), 1u);
         EXPECT_EQ(rig.view.sounds[0].polls, 1);  // the sound stopped at once
       }},
      {"Run 1 file", Command::RunFile,
       [](SessionRig& rig) {
         rig.open("SOUNDS.VOX", threeSounds());
         rig.view.selection = {0, 1, 2};
         rig.view.programAnswers = {true, true, true};
       },
       [](SessionRig& rig) { return !rig.view.opened.empty(); },
       [](SessionRig& rig) {
         EXPECT_EQ(rig.view.opened, Strings({rig.outputPath("SOUNDS.VOX", 0, ".wav")}));
         EXPECT_EQ(listFolder(rig.out.path()), Strings({"SOUNDS.VOX_0.wav"}));
       }},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    testCase.prepare(rig);
    std::optional<bool> mayClose;
    int closedMeanwhile = -1;
    rig.view.onInput = [&] {
      if (mayClose || !testCase.closeNow(rig)) return;
      mayClose = rig.session.requestClose();
      closedMeanwhile = rig.view.closeCount;
    };

    rig.session.run(testCase.command);

    ASSERT_TRUE(mayClose.has_value()) << "the command ended before the window could be closed";
    EXPECT_FALSE(*mayClose);
    EXPECT_EQ(closedMeanwhile, 0);
    EXPECT_EQ(rig.view.closeCount, 1);
    EXPECT_FALSE(rig.session.busy());
    EXPECT_EQ(rig.view.errors, Strings());
    testCase.checkStoppedEarly(rig);

    // The close was done once: the next command does not close again.
    rig.view.onInput = {};
    rig.view.selection.clear();
    rig.session.run(Command::ExtractSelected);
    EXPECT_EQ(rig.view.closeCount, 1);
  }
}

TEST(CommandRunTest, CloseWhenIdleClosesAtOnce) {
  SessionRig rig;
  rig.open("VOICE.VOX", archiveOf(smallPayloads(2)));

  EXPECT_TRUE(rig.session.requestClose());
  EXPECT_EQ(rig.view.closeCount, 0);  // the window closes itself

  // Nothing is left over to stop the next command.
  rig.session.run(Command::ExtractAll);
  EXPECT_EQ(withoutManifests(rig.outFiles()).size(), 2u);
  EXPECT_EQ(rig.view.closeCount, 0);
}

// A command that would do nothing is off: those that read the archive until
// one is open, those that use rows until rows are selected, and Replace
// unless exactly one row is.
TEST(CommandRunTest, ControlsFollowTheArchiveAndTheSelection) {
  SessionRig rig;
  rig.session.start();
  EXPECT_EQ(rig.view.controls, kControlsWithoutArchive);
  // Selecting rows of no archive changes nothing.
  rig.view.selection = {0};
  rig.session.selectionChanged();
  EXPECT_EQ(rig.view.controls, kControlsWithoutArchive);
  rig.view.selection.clear();

  rig.open("VOICE.VOX", archiveOf(smallPayloads(3)));
  EXPECT_EQ(rig.view.controls, idleControls(0));
  for (const std::set<std::size_t>& selection :
       {std::set<std::size_t>{1}, std::set<std::size_t>{0, 2}, std::set<std::size_t>{}}) {
    SCOPED_TRACE(std::to_string(selection.size()) + " rows selected");
    rig.view.selection = selection;
    rig.session.selectionChanged();
    EXPECT_EQ(rig.view.controls, idleControls(selection.size()));
  }
}

// Before an archive is chosen, the commands that read it do nothing at all.
TEST(CommandRunTest, CommandsWithoutAnArchiveDoNothing) {
  const NamedCommand commands[] = {
      {"Extract all", Command::ExtractAll}, {"Extract selected", Command::ExtractSelected},
      {"Play selected", Command::Play},     {"Run 1 file", Command::RunFile},
      {"Replace", Command::Replace},        {"Activate", Command::Activate}};
  for (const NamedCommand& testCase : commands) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    rig.view.selection = {0};

    rig.session.run(testCase.command);

    EXPECT_EQ(rig.view.statuses, Strings());
    EXPECT_EQ(rig.view.errors, Strings());
    EXPECT_EQ(rig.outFiles(), FileMap());
    EXPECT_TRUE(rig.view.sounds.empty());
    EXPECT_EQ(rig.view.opened, Strings());
    EXPECT_EQ(rig.view.controls, kControlsWithoutArchive);
  }
}

}  // namespace
}  // namespace zandrop::test
