// Putting edited files back from the Win32 window as a person does: Put
// back folder… and Undo from the entry list's menu, Ctrl+Z, the question
// before a take of another format goes back, and Play of a row that is no
// sound. The boxes are answered through the window's seam for them.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/windows_text.h"
#include "session/window_texts.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "win32/window_rig.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string utf8(const fs::path& path) { return platform::utf8FromWide(path.wstring()); }

std::string take(int length, std::uint32_t rate = 8000) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
  return makeWav(samples, rate);
}

// A voice archive of three lines and a hidden one after the first, listed
// in the window and extracted with its manifest into out/.
struct ExtractedArchive {
  TempDir dir;
  std::vector<std::string> wavs{take(40), take(90), take(7), take(25)};
  fs::path out = dir.path() / "out";
  std::string path;
  std::string original;
  WindowRig rig;

  ExtractedArchive() {
    original = layout(wavs);
    path = dir.write("SPEECH.VOX", original);
    fs::create_directories(out);
    rig.open(path);
    rig.chooseOutputFolder(utf8(out));
    rig.click(Control::ExtractAllButton);
  }
  // The archive of these four lines, in its layout.
  static std::string layout(const std::vector<std::string>& lines) {
    return ArchiveBuilder()
        .entry(asStored(lines[0]), 0)
        .hidden(asStored(lines[3]))
        .entry(asStored(lines[1]), 0)
        .entry(asStored(lines[2]), 0)
        .stop()
        .build();
  }
  std::string onDisk() const { return readFile(path); }
  bool undoOffered() {
    return !(GetMenuState(rig.window().entryList().menu(), undoItem(), MF_BYPOSITION) & MF_GRAYED);
  }
  static UINT undoItem() {
    // The menu's lines: Replace with file…, Put back folder…, Undo.
    return 2;
  }
};

TEST(Win32PutBackTest, PutBackFolderFromTheMenuWritesTheTickedTakesAndUndoGivesTheArchiveBack) {
  ExtractedArchive archive;
  WindowRig& rig = archive.rig;
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  ASSERT_TRUE(fs::exists(archive.out / "SPEECH.VOX.json"));
  // A new take of line 2 in the entry's format, and one of line 3 at
  // another rate, which goes back only when ticked.
  const std::string sameFormat = take(300);
  const std::string otherRate = take(120, 22050);
  writeFile(archive.out / "SPEECH.VOX_2.wav", sameFormat);
  writeFile(archive.out / "SPEECH.VOX_3.wav", otherRate);
  const std::string putBack =
      ExtractedArchive::layout({archive.wavs[0], sameFormat, otherRate, archive.wavs[3]});

  // The folder chosen, the take of another rate ticked, Put back pressed.
  rig.dialogs().putBackFolders.push_back(utf8(archive.out));
  rig.dialogs().putBackAnswers.push_back(std::vector<bool>{true});
  rig.selectRows({0});
  rig.chooseMenuCommand(Command::PutBackFolder);
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  ASSERT_EQ(rig.dialogs().putBackBoxes.size(), 1u);
  const PutBackBox& box = rig.dialogs().putBackBoxes[0];
  ASSERT_EQ(box.goingBack.size(), 1u);
  EXPECT_EQ(box.goingBack[0].rfind("ID 2  SPEECH.VOX_2.wav", 0), 0u) << box.goingBack[0];
  ASSERT_EQ(box.confirmable.size(), 1u);
  EXPECT_EQ(box.confirmable[0].rfind("ID 3  SPEECH.VOX_3.wav", 0), 0u) << box.confirmable[0];
  EXPECT_EQ(rig.dialogs().asked.back().chooser, FileChooser::PutBackFolder);
  EXPECT_EQ(archive.onDisk(), putBack);
  EXPECT_EQ(rig.text(Control::StatusLabel), putBackStatus(2, 4));
  EXPECT_EQ(rig.cell(1, 2), std::to_wstring(sameFormat.size())) << "the list is read again";
  ASSERT_TRUE(archive.undoOffered());

  // Undo from the menu.
  rig.chooseMenuCommand(Command::Undo);
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  EXPECT_EQ(archive.onDisk(), archive.original);
  EXPECT_EQ(rig.text(Control::StatusLabel), undoneStatus(archive.path));
  EXPECT_EQ(rig.cell(1, 2), std::to_wstring(archive.wavs[1].size()));
  EXPECT_FALSE(archive.undoOffered());

  // Again, unticked this time: only the take in the entry's format goes
  // back. Ctrl+Z in the extension box is the box's own; on the list it is
  // Undo.
  rig.dialogs().putBackFolders.push_back(utf8(archive.out));
  rig.dialogs().putBackAnswers.push_back(std::vector<bool>{false});
  rig.chooseMenuCommand(Command::PutBackFolder);
  const std::string onlySameFormat =
      ExtractedArchive::layout({archive.wavs[0], sameFormat, archive.wavs[2], archive.wavs[3]});
  EXPECT_EQ(archive.onDisk(), onlySameFormat);
  EXPECT_EQ(rig.text(Control::StatusLabel), putBackStatus(1, 4));
  rig.key(rig.control(Control::ExtensionEdit), 'Z', WindowRig::Ctrl::Down);
  EXPECT_EQ(archive.onDisk(), onlySameFormat);
  rig.key(rig.control(Control::EntryView), 'Z', WindowRig::Ctrl::Down);
  EXPECT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  EXPECT_EQ(archive.onDisk(), archive.original);
  EXPECT_FALSE(archive.undoOffered());
}

TEST(Win32PutBackTest, CancelInTheBoxAndAFolderWithoutManifestWriteNothing) {
  ExtractedArchive archive;
  WindowRig& rig = archive.rig;
  writeFile(archive.out / "SPEECH.VOX_2.wav", take(300));

  rig.dialogs().putBackFolders.push_back(utf8(archive.out));
  rig.chooseMenuCommand(Command::PutBackFolder);  // no answer queued: Cancel
  EXPECT_EQ(rig.dialogs().putBackBoxes.size(), 1u);
  EXPECT_EQ(archive.onDisk(), archive.original);
  EXPECT_FALSE(archive.undoOffered());

  rig.dialogs().putBackFolders.push_back(utf8(archive.dir.path()));
  rig.chooseMenuCommand(Command::PutBackFolder);
  ASSERT_EQ(rig.dialogs().errors.size(), 1u);
  EXPECT_NE(rig.dialogs().errors[0].find("holds no SPEECH.VOX.json"), std::string::npos)
      << rig.dialogs().errors[0];
  EXPECT_EQ(rig.dialogs().putBackBoxes.size(), 1u);
  EXPECT_EQ(archive.onDisk(), archive.original);
}

// Replace with file… names its row, and asks before a take of another
// format goes back: No leaves the archive as it was.
TEST(Win32PutBackTest, ReplaceAsksBeforeATakeOfAnotherFormatGoesBack) {
  ExtractedArchive archive;
  WindowRig& rig = archive.rig;
  const std::string otherRate = take(120, 22050);
  const std::string file = archive.dir.write("take.wav", otherRate);
  rig.selectRows({1});

  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    rig.dialogs().replacements.push_back(file);
    rig.dialogs().yesNoAnswers.push_back(yes);
    rig.chooseMenuCommand(Command::Replace);
    ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
    EXPECT_EQ(rig.dialogs().asked.back().title, replaceTitle("2"));
    ASSERT_FALSE(rig.dialogs().questions.empty());
    EXPECT_EQ(rig.dialogs().questions.back().title, replaceTitle("2"));
    EXPECT_NE(rig.dialogs().questions.back().text.find("22,050 Hz"), std::string::npos)
        << rig.dialogs().questions.back().text;
    EXPECT_EQ(archive.onDisk(), yes ? ExtractedArchive::layout({archive.wavs[0], otherRate,
                                                                archive.wavs[2], archive.wavs[3]})
                                    : archive.original);
    EXPECT_EQ(archive.undoOffered(), yes);
  }
  EXPECT_EQ(rig.text(Control::StatusLabel),
            replacedStatus("2", static_cast<std::int64_t>(archive.wavs[1].size()),
                           static_cast<std::int64_t>(otherRate.size())));
}

// Play asks the WAV reader first: a row that is no WAV file gets its box
// and is never handed to the player, which would say there is no device
// here, or play the system's default sound.
TEST(Win32PutBackTest, PlayOfARowThatIsNoWavFileSaysSoAndPlaysNothing) {
  TempDir dir;
  const std::string path = dir.write(
      "MIXED.VOX",
      ArchiveBuilder().entry(asStored(take(40)), 0).entry("no sound at all", 0).stop().build());
  WindowRig rig;
  rig.open(path);
  rig.selectRows({1});
  rig.click(Control::PlayButton);
  EXPECT_EQ(rig.dialogs().errors,
            std::vector<std::string>{"ID 2 is not a sound file: it was not played."});
}

}  // namespace
}  // namespace zandrop::test
