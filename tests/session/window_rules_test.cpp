// The rules both windows share: the caption, archives named from outside,
// where the focus goes after a command, and what each control forwards.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session/session_rig.h"
#include "session/window_texts.h"
#include "support/archive_builder.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

const std::string kVersionCaption = "Zandrop " ZANDROP_VERSION;

TEST(WindowRulesTest, CaptionNamesTheListedArchive) {
  SessionRig rig;
  rig.session.start();
  EXPECT_EQ(rig.view.caption, kVersionCaption);

  rig.open("SOUNDS.VOX", archiveOf(smallPayloads(2)));
  EXPECT_EQ(rig.view.caption, kVersionCaption + " - SOUNDS.VOX");

  // An archive that cannot be opened leaves the caption as it was.
  rig.view.archiveAnswers.push_back(rig.archives.folder() + "missing.hqr");
  rig.session.run(Command::SelectFile);
  EXPECT_EQ(rig.view.errors.size(), 1u);
  EXPECT_EQ(rig.view.caption, kVersionCaption + " - SOUNDS.VOX");
}

// The window holds one archive: of several named from outside (a drop, the
// command line), the first is opened and the status line names the others.
TEST(WindowRulesTest, FirstOfSeveralArchivesIsOpenedAndTheOthersNamed) {
  struct Case {
    const char* name;
    Strings others;
    std::string status;
  };
  const Case cases[] = {
      {"one", {}, "Done..."},
      {"two", {"b.hqr"}, "One archive at a time: b.hqr was not opened"},
      {"three", {"b.hqr", "c.vox"}, "One archive at a time: b.hqr, c.vox were not opened"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    Strings paths = {rig.archives.write("A.VOX", archiveOf(smallPayloads(3)))};
    for (const std::string& other : testCase.others)
      paths.push_back(rig.archives.write(other, archiveOf(smallPayloads(1))));
    ASSERT_TRUE(rig.session.acceptsDrop());

    rig.session.openFromOutside(paths);

    EXPECT_EQ(rig.session.archivePath(), paths[0]);
    EXPECT_EQ(rig.view.rows.size(), 3u);
    EXPECT_EQ(rig.view.status(), testCase.status);
    EXPECT_EQ(rig.view.errors, Strings());
  }
}

// When a command ends, the focus goes back to the control that had it as
// the command started, or as Cancel was pressed; to the list when that one
// is off or was Cancel. A control that goes off meanwhile hands the focus
// to the list.
TEST(WindowRulesTest, FocusReturnsWhereItWasAfterACommand) {
  struct Case {
    const char* name;
    std::optional<Control> atStart;
    std::optional<Control> atCancel;  // nothing: Cancel is not pressed
    std::vector<Control> moves;       // every move of the focus the session made
  };
  const Case cases[] = {
      {"Extract all clicked, the run ends",
       Control::ExtractAllButton,
       std::nullopt,
       {Control::EntryView, Control::ExtractAllButton}},
      {"Extract all clicked, Cancel pressed from the list",
       Control::ExtractAllButton,
       Control::EntryView,
       {Control::EntryView, Control::EntryView}},
      {"Cancel pressed from Stop all",
       Control::ExtractAllButton,
       Control::StopAllButton,
       {Control::EntryView, Control::StopAllButton}},
      // Cancel hands it on to the list as it hides.
      {"Cancel pressed with the focus on it",
       Control::ExtractAllButton,
       Control::CancelButton,
       {Control::EntryView, Control::EntryView, Control::EntryView}},
      {"no control had the focus", std::nullopt, std::nullopt, {Control::EntryView}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    // Long enough for Cancel to be pressed meanwhile; short otherwise, as
    // making files is slow on some systems.
    rig.open("SOUNDS.VOX", archiveOf(smallPayloads(testCase.atCancel ? 10000 : 3)));
    rig.view.focus = testCase.atStart;
    rig.view.focusMoves.clear();
    bool pressed = false;
    rig.view.onInput = [&] {
      if (pressed || !testCase.atCancel) return;
      pressed = true;
      rig.view.focus = testCase.atCancel;
      rig.session.press(Control::CancelButton);
    };

    rig.session.press(Control::ExtractAllButton);

    EXPECT_EQ(pressed, testCase.atCancel.has_value());
    EXPECT_EQ(rig.view.focusMoves, testCase.moves);
  }
}

// What each control forwards: buttons their command or request, the boxes
// their choice, the extension box its text.
TEST(WindowRulesTest, ControlsForwardTheirCommandsAndChoices) {
  SessionRig rig;
  rig.open("SOUNDS.VOX", archiveOf(smallPayloads(2)));
  rig.view.statuses.clear();

  rig.session.press(Control::ExtractAllButton);
  EXPECT_EQ(withoutManifests(rig.outFiles()).size(), 2u);
  rig.view.outputFolderAnswers.push_back(std::nullopt);
  rig.session.press(Control::OutputFolderButton);
  EXPECT_EQ(rig.view.outputChooserStarts.size(), 1u);
  rig.session.press(Control::StatusLabel);  // no button: nothing happens

  rig.session.toggle(Control::RipperModeBox, true);
  EXPECT_TRUE(rig.session.ripperMode());
  rig.session.toggle(Control::UnpackBox, true);
  EXPECT_TRUE(rig.session.unpack());
  EXPECT_EQ(rig.view.rememberedUnpackSetting, true);
  rig.session.edit(Control::ExtensionEdit, ".dat");
  EXPECT_EQ(rig.session.extension(), ".dat");
  EXPECT_EQ(rig.view.errors, Strings());
}

// The entry list's menu offers each command when it can run: Replace on
// one row, Put back folder on a listed archive, Undo once a rewrite was
// kept, the row commands as their buttons, Open output folder when idle.
TEST(WindowRulesTest, MenuItemsAreUsableWhenTheirCommandsAre) {
  using Commands = std::set<Command>;
  const auto usable = [](const ControlStates& states) {
    Commands commands;
    for (const MenuItem& item : entryMenu())
      if (states.allows(item.command)) commands.insert(item.command);
    return commands;
  };
  const Commands rowCommands = {Command::ExtractSelected, Command::Play, Command::RunFile};
  SessionRig rig;
  EXPECT_EQ(usable(rig.session.controlStates()), Commands({Command::OpenOutputFolder}));

  rig.open("SOUNDS.VOX", archiveOf({wav(0), wav(1)}));
  EXPECT_EQ(usable(rig.view.controls),
            Commands({Command::PutBackFolder, Command::OpenOutputFolder}));
  rig.view.selection = {0, 1};
  rig.session.selectionChanged();
  Commands expected = rowCommands;
  expected.insert({Command::PutBackFolder, Command::OpenOutputFolder});
  EXPECT_EQ(usable(rig.view.controls), expected);
  rig.view.selection = {1};
  rig.session.selectionChanged();
  expected.insert(Command::Replace);
  EXPECT_EQ(usable(rig.view.controls), expected);

  rig.session.run(Command::ExtractAll);
  rig.view.replacementAnswers.push_back(rig.archives.write("take.wav", wav(5)));
  rig.session.run(Command::Replace);
  ASSERT_EQ(rig.view.errors, Strings());
  expected.insert(Command::Undo);
  EXPECT_EQ(usable(rig.view.controls), expected);
  EXPECT_EQ(entryMenu().size(), expected.size());

  // None while a command runs: here, while the Put back box is open.
  rig.out.write("SOUNDS.VOX_1.wav", wav(6));
  std::optional<Commands> whileRunning;
  rig.view.whileBoxShown = [&] { whileRunning = usable(rig.view.controls); };
  rig.view.putBackFolderAnswers.push_back(rig.out.folder());
  rig.view.putBackAnswers.push_back(std::nullopt);
  rig.session.run(Command::PutBackFolder);
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(whileRunning, Commands());
  EXPECT_EQ(usable(rig.view.controls), expected);
}

// Open output folder hands the folder to the desktop's file manager; one
// that cannot show it gets a box.
TEST(WindowRulesTest, OpenOutputFolderShowsItInTheFileManager) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "no file manager");
    SessionRig rig;
    rig.view.fileManagerAnswer = shown;

    rig.session.run(Command::OpenOutputFolder);

    EXPECT_EQ(rig.view.shownFolders, Strings({rig.out.folder()}));
    EXPECT_EQ(rig.view.errors,
              shown ? Strings()
                    : Strings({"The output folder " + rig.out.folder() +
                               " cannot be shown: the desktop has no file manager that opens "
                               "it."}));
  }
}

}  // namespace
}  // namespace zandrop::test
