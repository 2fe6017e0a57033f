// The Win32 window's controls reach the session's commands: files written,
// texts shown, controls on and off, the registry's folders, drops, the
// entry menu, the desktop's programs and closing during a command.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <mmsystem.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/path.h"
#include "platform/windows_text.h"
#include "session/window_texts.h"
#include "support/archive_builder.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"
#include "win32/desktop.h"
#include "win32/registry_settings.h"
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

// A voice archive of WAVs of different lengths: three in the table, and a
// fourth that no slot points at, stored after the first (row 3, ID 1_1).
struct VoiceArchive {
  TempDir dir;
  std::vector<std::string> wavs;
  std::string path;

  VoiceArchive() {
    for (int length : {40, 90, 7, 25}) {
      std::vector<std::int16_t> samples(static_cast<std::size_t>(length));
      for (int i = 0; i < length; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 97 - length);
      wavs.push_back(makeWav(samples));
    }
    path = dir.write("SPEECH.VOX", ArchiveBuilder()
                                       .entry(asStored(wavs[0]), 0)
                                       .hidden(asStored(wavs[3]))
                                       .entry(asStored(wavs[1]), 0)
                                       .entry(asStored(wavs[2]), 0)
                                       .stop()
                                       .build());
  }
  std::string outputFolder() const {
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    return platform::utf8FromWide(out.wstring());
  }
};

TEST(Win32CommandsTest, SelectFileListsTheEntriesAndExtractAllWritesThem) {
  VoiceArchive archive;
  WindowRig rig;
  rig.open(archive.path);
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  EXPECT_EQ(rig.text(Control::ArchivePathEdit), archive.path);
  EXPECT_EQ(rig.caption(), windowCaption(archive.path));
  ASSERT_EQ(rig.rowCount(), 4);
  EXPECT_EQ(rig.cell(0, 0), L"1");
  EXPECT_EQ(rig.cell(2, 0), L"3");
  EXPECT_EQ(rig.cell(3, 0), L"1_1");
  EXPECT_EQ(rig.cell(1, 2), std::to_wstring(archive.wavs[1].size()));
  EXPECT_EQ(rig.cell(3, 2), std::to_wstring(archive.wavs[3].size()));
  EXPECT_EQ(rig.text(Control::EntryCountLabel), "4");
  EXPECT_EQ(rig.text(Control::StatusLabel), "Done...");
  EXPECT_FALSE(rig.checked(Control::RipperModeBox));
  EXPECT_TRUE(rig.enabled(Control::ExtractAllButton));
  EXPECT_FALSE(rig.enabled(Control::ExtractSelectedButton));
  EXPECT_FALSE(rig.visible(Control::CancelButton));

  const std::string out = archive.outputFolder();
  rig.chooseOutputFolder(out);
  EXPECT_EQ(rig.text(Control::OutputFolderEdit), out + "\\");
  EXPECT_EQ(registryText(L"folders", L"output"), out + "\\");
  EXPECT_EQ(registryText(L"folders", L"archive"), platform::folderOfPath(archive.path));

  rig.click(Control::ExtractAllButton);
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  const char* const numbers[] = {"1", "2", "3", "1_1"};
  for (std::size_t i = 0; i < archive.wavs.size(); ++i)
    EXPECT_EQ(readFile(fs::path(out) / (std::string("SPEECH.VOX_") + numbers[i] + ".wav")),
              archive.wavs[i])
        << numbers[i];
  EXPECT_FALSE(rig.visible(Control::CancelButton));
  EXPECT_TRUE(rig.enabled(Control::SelectFileButton));
}

// A failure's reason is the system's own text in the error box, not the
// words of another system.
TEST(Win32CommandsTest, AFailureGivesTheSystemsOwnReason) {
  TempDir folder;
  WindowRig rig;
  const std::string missing = folder.folder() + "missing.vox";

  rig.open(missing);

  ASSERT_EQ(rig.dialogs().errors.size(), 1u);
  EXPECT_EQ(rig.dialogs().errors[0],
            "Cannot open file " + missing + " (" + missingFileReason() + ").");
  EXPECT_EQ(rig.dialogs().errors[0].find("No such file or directory"), std::string::npos);
}

TEST(Win32CommandsTest, RowCommandsFollowTheSelectionAndWriteTheSelectedRows) {
  VoiceArchive archive;
  WindowRig rig;
  rig.open(archive.path);
  const std::string out = archive.outputFolder();
  rig.chooseOutputFolder(out);

  const struct {
    std::vector<int> rows;
    bool rowCommands;
  } selections[] = {{{}, false}, {{1}, true}, {{0, 2}, true}};
  for (const auto& selection : selections) {
    rig.selectRows(selection.rows);
    for (Control role :
         {Control::ExtractSelectedButton, Control::PlayButton, Control::RunFileButton})
      EXPECT_EQ(rig.enabled(role), selection.rowCommands)
          << controlPlace(role).name << " with " << selection.rows.size() << " rows";
  }

  rig.click(Control::ExtractSelectedButton);
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  EXPECT_EQ(readFile(fs::path(out) / "SPEECH.VOX_0.wav"), archive.wavs[0]);
  EXPECT_EQ(readFile(fs::path(out) / "SPEECH.VOX_2.wav"), archive.wavs[2]);
  EXPECT_FALSE(fs::exists(fs::path(out) / "SPEECH.VOX_1.wav"));
}

// The status line's tool tip as the tool tip control asks the window for it.
std::string statusTip(WindowRig& rig) {
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = rig.window().toolTips();
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(rig.control(Control::StatusLabel));
  info.hdr.code = TTN_GETDISPINFOW;
  info.uFlags = TTF_IDISHWND;
  SendMessageW(rig.window().handle(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  return info.lpszText == nullptr ? std::string() : platform::utf8FromWide(info.lpszText);
}

// Every dropped file reaches the session: it opens the first and names the
// others, and refuses a drop while a command runs.
TEST(Win32CommandsTest, ADropOpensTheFirstFileAndNamesTheOthersButNotWhileACommandRuns) {
  VoiceArchive first;
  VoiceArchive second;
  const std::string third =
      second.dir.write("MUSIC.HQR", ArchiveBuilder().entry("x").stop().build());
  WindowRig rig;
  rig.drop({first.path, second.path, third});
  rig.pump();
  EXPECT_EQ(rig.text(Control::ArchivePathEdit), first.path);
  EXPECT_EQ(rig.rowCount(), 4);
  EXPECT_EQ(rig.text(Control::StatusLabel),
            "One archive at a time: SPEECH.VOX, MUSIC.HQR were not opened");
  // Cut short in the status line, it shows whole in its tool tip.
  EXPECT_EQ(statusTip(rig), rig.text(Control::StatusLabel));

  // Dropped while Select output path is open: refused.
  rig.dialogs().whileOpen = [&] {
    rig.drop({second.path});
    rig.pump();
  };
  rig.click(Control::OutputFolderButton);
  rig.dialogs().whileOpen = nullptr;
  rig.pump();
  EXPECT_EQ(rig.text(Control::ArchivePathEdit), first.path);

  rig.drop({second.path});
  rig.pump();
  EXPECT_EQ(rig.text(Control::ArchivePathEdit), second.path);
  EXPECT_EQ(rig.text(Control::StatusLabel), "Done...");
  EXPECT_EQ(statusTip(rig), "");
}

// The menu is the session's, its item on only for one selected row, and its
// command comes as the menu's own message after a person's keys.
TEST(Win32CommandsTest, TheEntryMenuReplacesTheOneSelectedEntry) {
  VoiceArchive archive;
  WindowRig rig;
  rig.open(archive.path);
  const std::string take = makeWav(std::vector<std::int16_t>(300, 5));
  rig.dialogs().replacements.push_back(archive.dir.write("take.wav", take));

  rig.selectRows({1, 2});
  rig.chooseMenuItem(0);
  EXPECT_TRUE(rig.dialogs().asked.size() == 1) << "the item is off for two rows";

  rig.selectRows({1});
  rig.chooseMenuItem(0);
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  ASSERT_EQ(rig.dialogs().asked.size(), 2u);
  EXPECT_EQ(rig.dialogs().asked.back().chooser, FileChooser::VoiceReplacement);
  EXPECT_EQ(rig.dialogs().asked.back().folder, platform::folderOfPath(archive.path));
  // The list was read again from the new archive.
  EXPECT_EQ(rig.cell(1, 2), std::to_wstring(take.size()));
  EXPECT_EQ(rig.cell(2, 2), std::to_wstring(archive.wavs[2].size()));
}

// The Unpack box writes packed entries as their original bytes, and is set
// again at the next start.
TEST(Win32CommandsTest, UnpackWritesOriginalBytesAndIsKeptForTheNextStart) {
  VoiceArchive archive;
  // Slot 0 packed as type 1, slot 1 as type 2, slot 2 stored as it is.
  const std::vector<std::string> originals = {asStored(archive.wavs[0]), asStored(archive.wavs[1]),
                                              asStored(archive.wavs[2])};
  const auto sizeOf = [&](std::size_t i) { return static_cast<std::int32_t>(originals[i].size()); };
  const std::string path =
      archive.dir.write("PACKED.VOX", ArchiveBuilder()
                                          .entry(packedPayload(originals[0], 1), 1, sizeOf(0))
                                          .entry(packedPayload(originals[1], 2), 2, sizeOf(1))
                                          .entry(originals[2], 0)
                                          .stop()
                                          .build());
  const std::string out = archive.outputFolder();
  {
    WindowRig rig;
    EXPECT_FALSE(rig.checked(Control::UnpackBox));
    rig.open(path);
    rig.chooseOutputFolder(out);
    rig.click(Control::UnpackBox);
    EXPECT_TRUE(rig.checked(Control::UnpackBox));
    rig.click(Control::ExtractAllButton);
    ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
    for (std::size_t i = 0; i < archive.wavs.size() - 1; ++i)
      EXPECT_EQ(readFile(fs::path(out) / ("PACKED.VOX_" + std::to_string(i + 1) + ".wav")),
                archive.wavs[i])
          << i;

    // Cleared: the stored bytes, as always.
    rig.click(Control::UnpackBox);
    rig.selectRows({0});
    rig.click(Control::ExtractSelectedButton);
    EXPECT_EQ(readFile(fs::path(out) / "PACKED.VOX_0.wav"),
              "R" + packedPayload(originals[0], 1).substr(1));
    rig.click(Control::UnpackBox);
  }
  WindowRig again(WindowRig::Settings::Kept);
  EXPECT_TRUE(again.checked(Control::UnpackBox));
}

TEST(Win32CommandsTest, ClosingDuringACommandClosesWhenItHasEnded) {
  WindowRig rig;
  rig.dialogs().whileOpen = [&] {
    PostMessageW(rig.window().handle(), WM_CLOSE, 0, 0);
    rig.pump();
    EXPECT_FALSE(rig.destroyed());
  };
  rig.click(Control::OutputFolderButton);
  rig.dialogs().whileOpen = nullptr;
  EXPECT_TRUE(rig.pumpUntil([&] { return rig.destroyed(); }));
  // Its place is kept for the next start.
  const std::wstring key = std::wstring(win32::kSettingsKey) + L"\\window";
  DWORD width = 0;
  DWORD bytes = sizeof width;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"width", RRF_RT_REG_DWORD, nullptr,
                         &width, &bytes),
            ERROR_SUCCESS);
  EXPECT_GT(width, 0u);
}

// A file type whose program is this test program in its handler mode,
// registered for the machine: Wine's HKEY_CLASSES_ROOT does not take in the
// user's own classes.
class AssociatedType {
 public:
  explicit AssociatedType(const std::wstring& extension) : extension_(extension) {
    const std::wstring command =
        L"\"" + platform::wideFromUtf8(win32::runningProgramPath()) + L"\" --handler \"%1\"";
    setDefault(extension_, L"ZandropTest.File");
    setDefault(L"ZandropTest.File\\shell\\open\\command", command);
  }
  ~AssociatedType() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, extension_.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ZandropTest.File");
  }

 private:
  static void setDefault(const std::wstring& key, const std::wstring& value) {
    RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  std::wstring extension_;
};

// The file manager replaced by this test program in its handler mode, for
// as long as the object lives. Folders are opened by a message to the file
// manager (DDE) where that is set up: it is set aside meanwhile.
class FolderProgram {
 public:
  FolderProgram() {
    moveKey(kDde, kSetAside);
    const std::wstring command =
        L"\"" + platform::wideFromUtf8(win32::runningProgramPath()) + L"\" --handler \"%1\"";
    RegSetKeyValueW(HKEY_CLASSES_ROOT, kCommand, nullptr, REG_SZ, command.c_str(),
                    static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  }
  ~FolderProgram() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kCommand);
    moveKey(kSetAside, kDde);
  }

 private:
  static void moveKey(const wchar_t* from, const wchar_t* to) {
    HKEY source = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, from, 0, KEY_READ, &source) != ERROR_SUCCESS) return;
    HKEY target = nullptr;
    RegCreateKeyExW(HKEY_CLASSES_ROOT, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                    nullptr);
    RegCopyTreeW(source, nullptr, target);
    RegCloseKey(target);
    RegCloseKey(source);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, from);
  }

  static constexpr const wchar_t* kCommand = L"Folder\\shell\\open\\command";
  static constexpr const wchar_t* kDde = L"Folder\\shell\\open\\ddeexec";
  static constexpr const wchar_t* kSetAside = L"ZandropTest.FolderDde";
};

// The output folder, which ends in "\", reaches the file manager whole.
TEST(Win32CommandsTest, OpenOutputFolderShowsTheFolderInTheFileManager) {
  TempDir dir;
  const fs::path out = dir.path() / "out";
  fs::create_directories(out);
  const FolderProgram program;
  WindowRig rig;
  rig.chooseOutputFolder(platform::utf8FromWide(out.wstring()));
  rig.chooseMenuCommand(Command::OpenOutputFolder);
  EXPECT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  const fs::path opened = dir.path() / "out.opened";
  EXPECT_TRUE(rig.pumpUntil([&] { return fs::exists(opened); })) << "the folder was not opened";
}

TEST(Win32CommandsTest, RunFileOpensTheEntryWithItsProgramAndWaitsForStopCurrent) {
  TempDir dir;
  const std::string path =
      dir.write("DATA.HQR", ArchiveBuilder().entry("first").entry("second").stop().build());
  const AssociatedType type(L".zdtest");
  WindowRig rig;
  rig.open(path);
  ASSERT_TRUE(rig.checked(Control::RipperModeBox));
  SetWindowTextW(rig.control(Control::ExtensionEdit), L".zdtest");
  const fs::path out = dir.path() / "out";
  fs::create_directories(out);
  rig.chooseOutputFolder(platform::utf8FromWide(out.wstring()));
  rig.selectRows({1});

  // Run 1 file waits in its own message loop until Stop current: a timer
  // looks, from inside that loop, for the program to have opened the file,
  // notes the window's state, and clicks Stop current.
  const fs::path opened = out / "DATA.HQR_1.zdtest.opened";
  const auto start = std::chrono::steady_clock::now();
  bool sawOpened = false;
  bool busyWhileWaiting = false;
  bool selectFileOnWhileWaiting = true;
  bool clicked = false;
  const Ticker ticker([&] {
    if (clicked) return;
    if (fs::exists(opened)) {
      sawOpened = true;
      busyWhileWaiting = rig.window().session().busy();
      selectFileOnWhileWaiting = rig.enabled(Control::SelectFileButton);
    } else if (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      return;
    }
    clicked = true;
    PostMessageW(rig.control(Control::StopCurrentButton), BM_CLICK, 0, 0);
  });
  rig.click(Control::RunFileButton);
  EXPECT_TRUE(sawOpened) << "the program never opened the file";
  EXPECT_TRUE(busyWhileWaiting) << "Run 1 file waits for Stop current";
  EXPECT_FALSE(selectFileOnWhileWaiting);
  EXPECT_FALSE(rig.window().session().busy());
  EXPECT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  EXPECT_EQ(readFile(out / "DATA.HQR_1.zdtest"), "second");

  // A type without a program: one box, and the run goes on without waiting.
  SetWindowTextW(rig.control(Control::ExtensionEdit), L".zdnone");
  rig.click(Control::RunFileButton);
  EXPECT_FALSE(rig.window().session().busy());
  ASSERT_EQ(rig.dialogs().errors.size(), 1u);
  EXPECT_NE(rig.dialogs().errors[0].find("No program is associated with the type of the file"),
            std::string::npos);
  EXPECT_EQ(rig.dialogs().errorTitles[0], "win32_window_tests");

  // Return on a row, and a double-click on one, are Run 1 file too in ripper mode.
  HWND list = rig.control(Control::EntryView);
  SetFocus(list);
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  rig.pump();
  EXPECT_EQ(rig.dialogs().errors.size(), 2u);
  RECT row{};
  ListView_GetItemRect(list, 0, &row, LVIR_LABEL);
  const LPARAM inRow = MAKELPARAM(row.left + 3, (row.top + row.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, inRow);
  SendMessageW(list, WM_LBUTTONUP, 0, inRow);
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, inRow);
  SendMessageW(list, WM_LBUTTONUP, 0, inRow);
  rig.pump();
  EXPECT_EQ(rig.dialogs().errors.size(), 3u);
}

TEST(Win32CommandsTest, PlayWithoutASoundDeviceSaysSoOnce) {
  if (waveOutGetNumDevs() != 0) GTEST_SKIP() << "this machine has a sound device";
  VoiceArchive archive;
  WindowRig rig;
  rig.open(archive.path);
  rig.selectRows({0, 1});
  rig.click(Control::PlayButton);
  EXPECT_EQ(rig.dialogs().errors,
            std::vector<std::string>{"No sound device: nothing can be played."});
  EXPECT_EQ(rig.text(Control::StatusLabel), "Done...");
}

}  // namespace
}  // namespace zandrop::test
