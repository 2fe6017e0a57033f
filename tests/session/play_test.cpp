// "Play selected", "Stop current" and "Stop all", and a row activated: the
// sounds handed to the player, in which order, for how long, and the private
// folder they are written into.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session/session_rig.h"
#include "support/archive_builder.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

std::string voiceArchive(int count) {
  ArchiveBuilder builder;
  for (int i = 0; i < count; ++i) builder.entry(asStored(wav(i)));
  return builder.stop().build();
}

// A session whose temporary folder is an empty folder of the test's own, so
// that the folders it makes there can be watched.
struct PlayRig : SessionRig {
  TempDir tmpParent;
  TemporaryFolderOverride tmp{utf8(tmpParent.path())};

  Strings tmpFolders() const { return listFolder(tmpParent.path()); }
};

std::string fileName(const std::string& path) { return utf8(pathFromUtf8(path).filename()); }
std::string folderName(const std::string& path) {
  return utf8(pathFromUtf8(path).parent_path().filename());
}

TEST(PlayCommandTest, PlaysSelectedRowsInRowOrder) {
  PlayRig rig;
  rig.open("SOUNDS.VOX", voiceArchive(4));
  rig.view.selection = {3, 2, 0};
  rig.view.pollsPerSound = 2;
  rig.view.statuses.clear();
  // While a sound plays, the temporary folder holds one folder of the run's own.
  Strings foldersWhilePlaying;
  rig.view.onInput = [&] {
    const Strings folders = rig.tmpFolders();
    foldersWhilePlaying.push_back(folders.size() == 1 ? folders[0] : "none or several");
  };

  rig.session.run(Command::Play);

  ASSERT_EQ(rig.view.sounds.size(), 3u);
  ASSERT_EQ(foldersWhilePlaying.size(), 6u);  // two polls of each sound
  const std::vector<int> rows = {0, 2, 3};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("sound " + std::to_string(i));
    const StartedSound& sound = rig.view.sounds[i];
    const std::string name = "SOUNDS.VOX_" + std::to_string(rows[i]) + ".wav";
    EXPECT_EQ(fileName(sound.path), name);
    EXPECT_EQ(sound.bytes, wav(rows[i]));  // the voice lead byte put back
    // The sounds played before it were deleted.
    EXPECT_EQ(sound.folderFiles, Strings({name}));
    EXPECT_EQ(sound.polls, 2);
    EXPECT_EQ(foldersWhilePlaying[2 * i], folderName(sound.path));
  }
  EXPECT_EQ(rig.view.statuses, Strings({"Playing file...", "Playing file: 1", "Playing file: 3",
                                        "Playing file: 4", "Done..."}));
  EXPECT_EQ(rig.tmpFolders(), Strings());
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.view.controls, idleControls(3));
  EXPECT_EQ(rig.view.releases, 1);  // the device is given back after the run
}

// What the user does while a sound plays; the next Play starts afresh.
TEST(PlayCommandTest, ActionWhileASoundPlays) {
  struct Case {
    const char* name;
    std::size_t atSound;  // acts while this sound (counted from 1) plays
    std::function<void(SessionRig&)> action;
    Strings played;  // the bytes of each sound started
    std::vector<int> polls;
  };
  const Case cases[] = {
      {"Stop current ends only the current sound",
       2,
       [](SessionRig& rig) { rig.session.stopCurrent(); },
       {wav(0), wav(1), wav(2)},
       {5, 1, 5}},
      {"Stop all ends the run",
       2,
       [](SessionRig& rig) { rig.session.stopAll(); },
       {wav(0), wav(1)},
       {5, 1}},
      {"selection changed: the rows not reached yet follow it",
       1,
       [](SessionRig& rig) {
         rig.view.selection.erase(2);
         rig.view.selection.insert(3);
       },
       {wav(0), wav(1), wav(3)},
       {5, 5, 5}},
      {"ripper mode set meanwhile: the run keeps the mode it started with",
       1,
       [](SessionRig& rig) { rig.session.toggle(Control::RipperModeBox, true); },
       {wav(0), wav(1), wav(2)},
       {5, 5, 5}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    PlayRig rig;
    rig.open("SOUNDS.VOX", voiceArchive(4));
    rig.view.selection = {0, 1, 2};
    rig.view.pollsPerSound = 5;
    bool acted = false;
    rig.view.onInput = [&] {
      if (acted || rig.view.sounds.size() != testCase.atSound) return;
      acted = true;
      testCase.action(rig);
    };

    rig.session.run(Command::Play);

    ASSERT_TRUE(acted);
    Strings played;
    std::vector<int> polls;
    for (const StartedSound& sound : rig.view.sounds) {
      played.push_back(sound.bytes);
      polls.push_back(sound.polls);
    }
    EXPECT_EQ(played, testCase.played);
    EXPECT_EQ(polls, testCase.polls);
    EXPECT_EQ(rig.view.status(), "Done...");
    EXPECT_EQ(rig.tmpFolders(), Strings());
    EXPECT_EQ(rig.view.errors, Strings());

    // In ripper mode the row's stored bytes, "XIFF...", are no sound.
    rig.session.setRipperMode(false);
    rig.view.selection = {0};
    rig.session.run(Command::Play);
    ASSERT_EQ(rig.view.sounds.size(), testCase.played.size() + 1);
    EXPECT_EQ(rig.view.sounds.back().polls, 5);
  }
}

// A row that cannot be written as a sound file gets a box that names it and
// says why, and the next one plays.
TEST(PlayCommandTest, UnwritableRowGetsABoxAndTheNextPlays) {
  struct Case {
    const char* name;
    bool ripper;
    std::function<void(ArchiveBuilder&)> addFirst;
  };
  const Case cases[] = {
      {"voice mode, empty entry", false, [](ArchiveBuilder& builder) { builder.entry(""); }},
      {"voice mode, stored size past the end", false,
       [](ArchiveBuilder& builder) { builder.entryWithStoredSize(asStored(wav(0)), 0x7FFF0000); }},
      {"ripper mode, negative stored size", true,
       [](ArchiveBuilder& builder) { builder.entryWithStoredSize("abc", -5); }},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    PlayRig rig;
    ArchiveBuilder builder;
    testCase.addFirst(builder);
    // In ripper mode the next row's stored bytes are a whole WAV.
    builder.entry(testCase.ripper ? wav(1) : asStored(wav(1))).stop();
    rig.open("SOUNDS.VOX", builder.build());
    rig.session.setRipperMode(testCase.ripper);
    rig.view.selection = {0, 1};
    rig.view.statuses.clear();

    rig.session.run(Command::Play);

    ASSERT_EQ(rig.view.sounds.size(), 1u);
    EXPECT_EQ(rig.view.sounds[0].bytes, wav(1));
    EXPECT_EQ(rig.view.statuses,
              Strings({"Playing file...", "Playing file: 1", "Playing file: 2", "Done..."}));
    ASSERT_EQ(rig.view.errors.size(), 1u);
    EXPECT_TRUE(rig.view.errors[0].starts_with("ID 1 cannot be played: ")) << rig.view.errors[0];
    EXPECT_EQ(rig.tmpFolders(), Strings());
  }
}

// The WAV reader says what a sound is: a row that is no WAV file, or one cut
// short, is never handed to the player (which might play noise, or the
// system's own sound); it gets a box naming it, and the next row plays.
TEST(PlayCommandTest, ARowThatIsNoWavFileIsNotHandedToThePlayer) {
  struct Case {
    const char* name;
    bool ripper;
    std::string first;  // the first row's stored bytes
  };
  const Case cases[] = {
      {"voice mode, not RIFF...WAVE", false, asStored("XIFF but no WAVE at all")},
      {"voice mode, cut short in its samples", false, asStored(wav(0).substr(0, 60))},
      {"ripper mode, a text", true, "just some notes"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    PlayRig rig;
    rig.open("SOUNDS.VOX", ArchiveBuilder()
                               .entry(testCase.first)
                               .entry(testCase.ripper ? wav(1) : asStored(wav(1)))
                               .stop()
                               .build());
    rig.session.setRipperMode(testCase.ripper);
    rig.view.selection = {0, 1};

    rig.session.run(Command::Play);

    ASSERT_EQ(rig.view.sounds.size(), 1u);
    EXPECT_EQ(rig.view.sounds[0].bytes, wav(1));
    EXPECT_EQ(rig.view.errors, Strings({"ID 1 is not a sound file: it was not played."}));
    EXPECT_EQ(rig.view.status(), "Done...");
    EXPECT_EQ(rig.tmpFolders(), Strings());
  }
}

// Without an output device nothing can be played: the run ends at the first
// row and says so once. A file that is no sound gets a box naming its row,
// and the run goes on. Either way the device is given back at the end.
TEST(PlayCommandTest, NoSoundDeviceEndsTheRunWithOneBox) {
  struct Case {
    const char* name;
    SoundStart answer;
    std::size_t sounds;
    Strings errors;
  };
  const Case cases[] = {
      {"no device", SoundStart::NoDevice, 1, {"No sound device: nothing can be played."}},
      {"no sound files",
       SoundStart::Unplayable,
       3,
       {"ID 1 is not a sound file: it was not played.",
        "ID 2 is not a sound file: it was not played.",
        "ID 3 is not a sound file: it was not played."}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    PlayRig rig;
    rig.open("SOUNDS.VOX", voiceArchive(3));
    rig.view.selection = {0, 1, 2};
    rig.view.soundAnswer = testCase.answer;
    rig.view.inputTurns = 0;

    rig.session.run(Command::Play);

    EXPECT_EQ(rig.view.sounds.size(), testCase.sounds);
    EXPECT_EQ(rig.view.errors, testCase.errors);
    EXPECT_EQ(rig.view.inputTurns, 0);  // nothing was waited for
    EXPECT_EQ(rig.view.status(), "Done...");
    EXPECT_EQ(rig.view.releases, 1);
    EXPECT_EQ(rig.tmpFolders(), Strings());
  }
}

// A double-click or Return on a row plays it in voice mode and runs it in
// ripper mode.
TEST(PlayCommandTest, ActivateFollowsTheMode) {
  for (const bool ripper : {false, true}) {
    SCOPED_TRACE(ripper ? "ripper mode" : "voice mode");
    PlayRig rig;
    rig.open("SOUNDS.VOX", voiceArchive(2));
    rig.session.setRipperMode(ripper);
    rig.view.selection = {1};
    if (ripper) rig.view.programAnswers = {true};
    rig.view.onInput = [&] { rig.session.stopCurrent(); };

    rig.session.run(Command::Activate);

    if (ripper) {
      EXPECT_TRUE(rig.view.sounds.empty());
      EXPECT_EQ(rig.view.opened, Strings({rig.outputPath("SOUNDS.VOX", 1, ".___")}));
    } else {
      ASSERT_EQ(rig.view.sounds.size(), 1u);
      EXPECT_EQ(rig.view.sounds[0].bytes, wav(1));
      EXPECT_EQ(rig.view.opened, Strings());
    }
    EXPECT_EQ(rig.view.errors, Strings());
  }
}

}  // namespace
}  // namespace zandrop::test
