// Handing a file to the desktop: the desktop's association tool is asked on
// a thread of its own, so the caller's events go on meanwhile.

#include "preview/shell_open.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// A desktop whose association tool takes half a second and knows no
// program: nothing is opened, and the events of the caller were handled
// while it thought.
TEST(ShellOpenTest, TheCallersEventsGoOnWhileTheDesktopIsAsked) {
  const TempDir work;
  const std::string tool = work.write(
      "xdg-mime",
      "#!/bin/sh\nsleep 0.25\n[ \"$2\" = filetype ] && echo application/x-zandrop-test\nexit 0\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  const std::string path = std::string(work.folder()) + ":" + std::getenv("PATH");
  setenv("PATH", path.c_str(), 1);
  int argc = 1;
  char name[] = "shell_open_test";
  char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);

  const bool opened =
      openWithAssociatedProgram(QString::fromStdString(work.write("file.xyz", "bytes")), {}, {}, 5);

  EXPECT_FALSE(opened);
  EXPECT_GE(ticks, 10) << "the caller's events stood still while the desktop was asked";
}

}  // namespace
}  // namespace zandrop::test
