// The entry list as a Windows list: Ctrl+A selects every row.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "win32/window_rig.h"

namespace zandrop::test {
namespace {

std::string smallArchive(int entries) {
  ArchiveBuilder builder;
  for (int i = 0; i < entries; ++i) builder.entry("entry " + std::to_string(i), 0);
  return builder.stop().build();
}

TEST(Win32EntryListTest, CtrlASelectsEveryRow) {
  TempDir dir;
  WindowRig rig;
  rig.open(dir.write("DATA.HQR", smallArchive(5)));
  HWND list = rig.control(Control::EntryView);
  SetFocus(list);
  rig.selectRows({1, 2});
  ASSERT_TRUE(rig.window().entryList().rowSelected(1));
  ASSERT_FALSE(rig.window().entryList().rowSelected(0));

  rig.key(list, 'A', WindowRig::Ctrl::Down);
  EXPECT_EQ(rig.selectedCount(), 5);
  for (std::size_t row = 0; row < 5; ++row) EXPECT_TRUE(rig.window().entryList().rowSelected(row));
}

}  // namespace
}  // namespace zandrop::test
