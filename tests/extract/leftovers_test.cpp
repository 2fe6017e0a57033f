// Removing the temporary files of killed writers, and only those.

#include "extract/leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

// A pid that no process has: a child's, once it has ended and been reaped.
pid_t endedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

void setAge(const fs::path& path, std::time_t seconds) {
  const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(LeftoversTest, RemovesOnlyOldTemporaryFilesOfEndedWriters) {
  const std::string ended = std::to_string(endedProcess());
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string name;
    std::time_t age;
    bool folder;
    bool removed;
  };
  const std::vector<Case> cases = {
      {".zandrop-" + ended + "-0.part", 3600, false, true},
      {".zandrop-" + ended + "-17.part", 61 + 5, false, true},
      {".zandrop-" + ended + "-1.part", 30, false, false},  // its writer may have just ended
      {".zandrop-" + running + "-0.part", 3600, false, false},
      {".zandrop-" + ended + "-2.part", 3600, true, false},
      {".zandrop-" + ended + ".part", 3600, false, false},
      {".zandrop-" + ended + "-x.part", 3600, false, false},
      {".zandrop-" + ended + "-3.part.wav", 3600, false, false},
      {".zandrop--3.part", 3600, false, false},
      {"zandrop-" + ended + "-4.part", 3600, false, false},
      {"DATA.HQR_1.bin", 3600, false, false},
  };
  TempDir dir;
  std::vector<std::string> kept;
  for (const Case& c : cases) {
    if (c.folder)
      fs::create_directory(dir.path() / c.name);
    else
      dir.write(c.name, "partial");
    setAge(dir.path() / c.name, c.age);
    if (!c.removed) kept.push_back(c.name);
  }
  std::sort(kept.begin(), kept.end());

  removeLeftovers(dir.folder());

  EXPECT_EQ(listFolder(dir.path()), kept);
}

TEST(LeftoversTest, AMissingFolderIsNoFailure) {
  TempDir dir;
  EXPECT_NO_THROW(removeLeftovers(dir.folder() + "missing/"));
}

}  // namespace
}  // namespace zandrop::test
