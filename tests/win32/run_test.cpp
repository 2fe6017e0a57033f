// A run of files as the Win32 window shows it: the progress bar with its
// text and the taskbar button while Extract all writes, how a run ended,
// the options off while it runs, Cancel, and a list that no longer matches
// its archive.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "win32/window_rig.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

std::string smallArchive(int entries) {
  ArchiveBuilder builder;
  for (int i = 0; i < entries; ++i) builder.entry("entry " + std::to_string(i), 0);
  return builder.stop().build();
}

// The archive opened and Extract all aimed at a folder of its own.
struct OpenedArchive {
  TempDir dir;
  WindowRig rig;

  explicit OpenedArchive(const std::string& archive) {
    rig.open(dir.write("DATA.HQR", archive));
    fs::create_directories(dir.path() / "out");
    rig.chooseOutputFolder(utf8(dir.path() / "out"));
  }
  std::size_t written() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir.path() / "out"), fs::directory_iterator()));
  }
};

TEST(Win32RunTest, ExtractAllShowsItsProgressOnTheBarAndTheTaskbar) {
  constexpr int kTotal = 3000;
  OpenedArchive run(smallArchive(kTotal));
  WindowRig& rig = run.rig;
  // What the window showed each time it looked, while the run went on.
  struct Seen {
    bool bar = false;
    bool count = false;
    bool options = false;
    std::string text;
    win32::TaskbarProgress::Shown taskbar;
  };
  std::vector<Seen> seen;
  {
    const Ticker ticker([&] {
      if (!rig.window().session().busy()) return;
      seen.push_back({rig.visible(Control::ProgressBar), rig.visible(Control::EntryCountLabel),
                      rig.enabled(Control::RipperModeBox) || rig.enabled(Control::UnpackBox) ||
                          rig.enabled(Control::ExtensionEdit),
                      rig.text(Control::ProgressBar), rig.window().taskbarProgress().shown()});
    });
    rig.click(Control::ExtractAllButton);
  }
  ASSERT_TRUE(rig.dialogs().errors.empty()) << rig.dialogs().errors.front();
  // Every entry, and the manifest that puts them back.
  EXPECT_EQ(run.written(), static_cast<std::size_t>(kTotal) + 1);
  EXPECT_TRUE(fs::exists(run.dir.path() / "out" / "DATA.HQR.json"));
  ASSERT_FALSE(seen.empty()) << "the run ended before the window looked";
  const std::regex progress("(\\d+) of 3000");
  for (const Seen& look : seen) {
    EXPECT_TRUE(look.bar);
    EXPECT_FALSE(look.count) << "the bar takes the entry count's place";
    EXPECT_FALSE(look.options) << "the options are read as the run starts";
    std::smatch done;
    ASSERT_TRUE(std::regex_match(look.text, done, progress)) << look.text;
    // The taskbar button shows what the bar shows.
    EXPECT_EQ(look.taskbar, (win32::TaskbarProgress::Shown{true, std::stoull(done[1]), kTotal}));
  }

  EXPECT_FALSE(rig.visible(Control::ProgressBar));
  EXPECT_TRUE(rig.visible(Control::EntryCountLabel));
  EXPECT_EQ(rig.text(Control::EntryCountLabel), "3000");
  EXPECT_EQ(rig.window().taskbarProgress().shown(), win32::TaskbarProgress::Shown{});
  EXPECT_TRUE(rig.enabled(Control::RipperModeBox));
  EXPECT_EQ(rig.text(Control::StatusLabel), "Done...");
}

// Cancel stops the run, which says how far it came; it takes the focus from
// a click, and gives it back to the control that had it before.
TEST(Win32RunTest, CancelStopsExtractAllAndTheFocusGoesBackWhereItWas) {
  constexpr int kTotal = 5000;
  OpenedArchive run(smallArchive(kTotal));
  WindowRig& rig = run.rig;
  bool cancelled = false;
  {
    const Ticker ticker([&] {
      if (cancelled || run.written() < 10) return;
      cancelled = true;
      // From Stop all, as the mouse clicks: Cancel takes the focus first.
      SetFocus(rig.control(Control::StopAllButton));
      rig.click(Control::CancelButton);
    });
    SendMessageW(rig.control(Control::ExtractAllButton), BM_CLICK, 0, 0);
  }
  ASSERT_TRUE(cancelled) << "the run ended before Cancel was clicked";
  const std::size_t written = run.written();
  EXPECT_LT(written, static_cast<std::size_t>(kTotal));
  EXPECT_EQ(rig.text(Control::StatusLabel),
            "Cancelled: " + std::to_string(written) + " of 5000 files written");
  EXPECT_FALSE(rig.visible(Control::CancelButton));
  EXPECT_EQ(rig.focused(), Control::StopAllButton);
}

TEST(Win32RunTest, AFailedRunSaysHowManyFilesItWrote) {
  OpenedArchive run(ArchiveBuilder()
                        .entry("first")
                        .entry("second")
                        .entry("third")
                        .entryWithStoredSize("fourth", 1 << 20)
                        .entry("fifth")
                        .stop()
                        .build());
  // The listing already says the file is damaged.
  const std::size_t boxes = run.rig.dialogs().errors.size();
  run.rig.click(Control::ExtractAllButton);
  ASSERT_EQ(run.rig.dialogs().errors.size(), boxes + 1);
  EXPECT_NE(run.rig.dialogs().errors.back().find("entry 4"), std::string::npos)
      << run.rig.dialogs().errors.back();
  EXPECT_EQ(run.rig.text(Control::StatusLabel), "Failed: 3 of 5 files written");
  EXPECT_FALSE(run.rig.visible(Control::ProgressBar));
}

// Another program rewrote the archive since it was listed: Extract all
// writes nothing, reads the list again and says so.
TEST(Win32RunTest, ExtractAllRefusesAStaleList) {
  OpenedArchive run(smallArchive(2));
  const std::string path = run.rig.text(Control::ArchivePathEdit);
  run.dir.write("DATA.HQR", smallArchive(3));
  run.rig.click(Control::ExtractAllButton);
  EXPECT_EQ(run.rig.dialogs().errors,
            std::vector<std::string>{path + " changed since it was listed. The list has been read "
                                            "again; select the entries again."});
  EXPECT_EQ(run.written(), 0u);
  EXPECT_EQ(run.rig.rowCount(), 3);
}

}  // namespace
}  // namespace zandrop::test
