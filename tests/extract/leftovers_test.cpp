// Removing the temporary files of killed writers, and only those.

#include "extract/leftovers.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/process.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

// Moves the modification time of a file or folder the given number of seconds into the past. On
// Windows a folder can only be opened with FILE_FLAG_BACKUP_SEMANTICS, and FILE_WRITE_ATTRIBUTES
// is enough access to set the time.
void setAge(const fs::path& path, int seconds) {
#ifdef _WIN32
  // The standard library cannot set a folder's time here.
  const HANDLE file =
      ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A failed ASSERT leaves only this helper; the calling test goes on with the age not set.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  // FILETIME comes in two 32-bit halves. Joining them in a 64-bit value lets the subtraction
  // borrow from the high half: 3600 seconds are 36,000,000,000 ticks, more than 32 bits hold.
  ULARGE_INTEGER time{};
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= static_cast<ULONGLONG>(seconds) * 10'000'000;  // 100 ns ticks
  const FILETIME then{time.LowPart, time.HighPart};
  EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &then));
  ::CloseHandle(file);
#else
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
#endif
}

TEST(LeftoversTest, RemovesOnlyOldTemporaryFilesOfEndedWriters) {
  const std::string ended = std::to_string(endedProcessId());
  const std::string running = std::to_string(platform::currentProcessId());
  struct Case {
    std::string name;
    int age;
    bool folder;
    bool removed;
  };
  // Only the first two rows may go. Each later row breaks one condition: age, an ended writer,
  // being a regular file, or the exact form of the name. The ages 66 and 30 lie on either side of
  // the age limit.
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
    // The age is set last, because writing the file would renew its time.
    setAge(dir.path() / c.name, c.age);
    if (!c.removed) kept.push_back(c.name);
  }
  // The comparison below is by position, so the expected names need a fixed order.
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
