#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/failure.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// The failure f throws, or nothing when it returns normally.
template <typename F>
std::optional<Failure> failureOf(F&& f) {
  try {
    f();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

// reason: the system's reason the message ends with, empty for none.
void expectCannotOpen(const std::optional<Failure>& failure, const std::string& path,
                      const std::string& reason) {
  ASSERT_TRUE(failure.has_value()) << "opening " << path << " did not fail";
  EXPECT_EQ(failure->kind(), FailureKind::OpenFailed);
  const std::string message =
      "Cannot open file " + path + (reason.empty() ? "" : " (" + reason + ")");
  EXPECT_STREQ(failure->what(), message.c_str());
}

const std::string kLocked = "in use by another program";

TEST(OpenArchiveTest, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  const std::string folder = (dir.path() / "folder").string();
  std::filesystem::create_directory(folder);
#ifdef _WIN32
  // A device opens like a file but has no bytes to read at positions.
  const std::string device = "NUL";
#else
  const std::string device = (dir.path() / "pipe").string();
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
#endif

  struct Case {
    std::string name;
    std::string path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing file", (dir.path() / "missing.hqr").string(), missingFileReason()},
      {"directory", folder, "Is a directory"},
      // A FIFO without a writer blocks a plain open; the archive must not wait for one.
      {"device or FIFO", device, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result =
        std::async(std::launch::async, [&] { return failureOf([&] { openArchive(c.path); }); });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "OpenArchive blocked on " << c.path;
      // Give the blocked open a writer so that the thread can end.
      std::ofstream writer(c.path);
    }
    expectCannotOpen(result.get(), c.path, c.reason);
  }
}

TEST(OpenArchiveTest, OpensReadOnlyAndReportsSize) {
  TempDir dir;
  struct Case {
    std::string name;
    std::size_t size;
  };
  // The last case is larger than the read window, which must not cap the size.
  const std::vector<Case> cases = {
      {"empty file", 0}, {"small file", 59}, {"file beyond the window", 300 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir.write(c.name + ".hqr", std::string(c.size, 'x'));
    Archive archive = openArchive(path);
    EXPECT_EQ(archive.path(), path);
    EXPECT_EQ(archive.size(), static_cast<std::int64_t>(c.size));
#ifndef _WIN32
    EXPECT_EQ(fcntl(archive.file().native(), F_GETFL) & O_ACCMODE, O_RDONLY);
#endif
  }
}

TEST(OpenArchiveTest, HoldsAnExclusiveLockUntilDestroyed) {
  TempDir dir;
  const auto path = dir.write("locked.hqr", std::string(16, '\0'));
  {
    std::optional<Archive> first(openArchive(path));
    expectCannotOpen(failureOf([&] { openArchive(path); }), path, kLocked);

#ifdef _WIN32
    // The file is shared with nobody: any other open fails.
    EXPECT_FALSE(std::ifstream(path).is_open());
#else
    // Other programs taking the same kind of lock are kept out as well.
    const int other = open(path.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1);
    close(other);
#endif

    // A moved archive keeps the lock; the moved-from shell must not release it.
    Archive moved = std::move(*first);
    first.reset();
    expectCannotOpen(failureOf([&] { openArchive(path); }), path, kLocked);
  }
  EXPECT_NO_THROW(openArchive(path));
}

TEST(OpenArchiveTest, MoveAssignmentReleasesTheReplacedLock) {
  TempDir dir;
  const auto firstPath = dir.write("first.hqr", std::string(8, '\0'));
  const auto secondPath = dir.write("second.hqr", std::string(8, '\0'));
  Archive archive = openArchive(firstPath);
  archive = openArchive(secondPath);
  EXPECT_NO_THROW(openArchive(firstPath));
  expectCannotOpen(failureOf([&] { openArchive(secondPath); }), secondPath, kLocked);
}

}  // namespace
}  // namespace zandrop::test
