// The folders a window starts with, and "Output folder".

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "session/session_rig.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

// Remembered folders that still exist come back; otherwise both start in the
// program's folder, or in the home folder when the program's cannot be
// written to.
TEST(SessionStartTest, StartFoldersAreTheRememberedOnesOrTheProgramsOrHome) {
  struct Case {
    const char* name;
    // No value means that the view has nothing remembered, which differs from a remembered folder
    // that no longer exists, such as "gone".
    std::optional<std::string> rememberedOutput;  // folder names under one root
    std::optional<std::string> rememberedArchive;
    bool programReadOnly;
    // The two folders expected after the start, again as names under the root. Each falls back by
    // itself: with only the output folder remembered, the archive chooser still starts in the
    // program's folder.
    std::string output;
    std::string chooser;
  };
  const Case cases[] = {
      {"both remembered", "chosen output", "archives", false, "chosen output", "archives"},
      {"output remembered", "chosen output", std::nullopt, false, "chosen output", "program"},
      {"nothing remembered", std::nullopt, std::nullopt, false, "program", "program"},
      {"remembered folders gone", "gone", "gone too", false, "program", "program"},
#ifndef _WIN32
      {"program folder read-only", std::nullopt, std::nullopt, true, "home", "home"},
      {"program folder read-only, both remembered", "chosen output", "archives", true,
       "chosen output", "archives"},
#endif
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
#ifndef _WIN32
    // The superuser writes into read-only folders.
    if (testCase.programReadOnly && ::geteuid() == 0) continue;
#endif
    TempDir root;
    const std::string base = root.folder();
    // "gone" and "gone too" are not created, so the case that remembers them has to fall back.
    for (const char* name : {"program", "home", "chosen output", "archives"})
      fs::create_directory(root.path() / name);
    // Reading and entering stay allowed, so the folder exists and can be listed; only writing into
    // it fails.
    if (testCase.programReadOnly)
      fs::permissions(root.path() / "program", fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
    ScriptedView view;
    view.programDir = base + "program";
    view.homeDir = base + "home";
    if (testCase.rememberedOutput)
      view.remembered[RememberedFolder::Output] = base + *testCase.rememberedOutput;
    if (testCase.rememberedArchive)
      view.remembered[RememberedFolder::Archive] = base + *testCase.rememberedArchive;
    // Built on a bare view instead of a SessionRig, whose constructor would already have set an
    // output folder. The view is declared first because the session uses it for as long as it
    // lives.
    WindowSession session(view, view);

    session.start();

    // The output folder is expected with a separator at its end, the chooser's folder without one.
    EXPECT_EQ(session.outputFolder(), base + testCase.output + platform::kFolderSeparator);
    EXPECT_EQ(view.outputFolder, base + testCase.output + platform::kFolderSeparator);
    EXPECT_EQ(session.archiveChooserFolder(), base + testCase.chooser);
    EXPECT_EQ(session.archiveChooserFile(), "");
    EXPECT_EQ(view.controls, kControlsWithoutArchive);
  }
}

// The first pass chooses a folder and the second cancels, which must leave the session, the window
// and the remembered folder as they were.
TEST(SessionStartTest, ChosenOutputFolderIsUsedAndRemembered) {
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "chooser cancelled" : "folder chosen");
    SessionRig rig;
    // The rig's own output folder, set by its constructor; the chooser has to open there in both
    // passes.
    const std::string before = rig.session.outputFolder();
    const std::string chosen = utf8(rig.archives.path());  // without a trailing separator
    // Cancelling is an answer too: an empty queue would fail the test instead of cancelling.
    rig.view.outputFolderAnswers.push_back(cancelled ? std::nullopt : std::optional(chosen));

    rig.session.run(Command::ChooseOutputFolder);

    EXPECT_EQ(rig.view.outputChooserStarts, Strings({before}));
    // The chosen path gains its separator in the session, and the same text must reach the window
    // and the remembered folder.
    const std::string expected = cancelled ? before : chosen + platform::kFolderSeparator;
    EXPECT_EQ(rig.session.outputFolder(), expected);
    EXPECT_EQ(rig.view.outputFolder, expected);
    // After a cancel nothing is remembered, although the rig has called setOutputFolder(): only a
    // folder the user chooses is to be kept.
    EXPECT_EQ(rig.view.rememberedFolder(RememberedFolder::Output), cancelled ? "" : expected);
    EXPECT_EQ(rig.view.errors, Strings());
  }
}

}  // namespace
}  // namespace zandrop::test
