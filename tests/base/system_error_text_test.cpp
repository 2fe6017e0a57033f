#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/system_texts.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#endif

namespace zandrop::test {
namespace {

struct ReasonCase {
  int error;
  std::string onLinux;  // empty: the case is for Windows only
  std::string onWindows;
  std::string underWine;  // Wine's message table has words of its own
};

std::string expectedReason(const ReasonCase& c) {
#ifdef _WIN32
  return runningUnderWine() ? c.underWine : c.onWindows;
#else
  return c.onLinux;
#endif
}

// The reason after a message is the system's own text, in the "(reason)"
// form: without the full stop and line end Windows' messages come with.
TEST(SystemErrorTextTest, TheReasonIsInTheSystemsOwnWords) {
  std::vector<ReasonCase> cases = {
      {ENOENT, "No such file or directory", "The system cannot find the file specified",
       "File not found"},
      {EACCES, "Permission denied", "Access is denied", "Access denied"},
      {ENOSPC, "No space left on device", "There is not enough space on the disk", "Disk full"},
      // No Windows code says it: a folder where a file was asked for.
      {EISDIR, "Is a directory", "Is a directory", "Is a directory"},
  };
#ifdef _WIN32
  // A code that no errno value stands for is carried as it is, for its text;
  // the codes callers test keep their errno values.
  cases.push_back({platform::errnoFromWindows(ERROR_NETNAME_DELETED), "",
                   "The specified network name is no longer available", "Network name deleted"});
  EXPECT_EQ(platform::errnoFromWindows(ERROR_DISK_FULL), ENOSPC);
  EXPECT_EQ(platform::errnoFromWindows(ERROR_PATH_NOT_FOUND), ENOENT);
#endif
  for (const ReasonCase& c : cases) {
    if (expectedReason(c).empty()) continue;
    SCOPED_TRACE(c.error);
    EXPECT_EQ(systemErrorText(c.error), expectedReason(c));
    EXPECT_EQ(cannotOpenFile("a.vox", c.error).what(),
              "Cannot open file a.vox (" + expectedReason(c) + ")");
  }
}

}  // namespace
}  // namespace zandrop::test
