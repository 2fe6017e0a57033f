#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/failure.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// The failure f throws, or nothing when it returns normally.
template <typename F>
std::optional<TFailure> FailureOf(F&& f) {
  try {
    f();
  } catch (const TFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

void ExpectCannotOpen(const std::optional<TFailure>& failure, const std::string& path) {
  ASSERT_TRUE(failure.has_value()) << "opening " << path << " did not fail";
  EXPECT_EQ(failure->Kind(), FailureKind::OpenFailed);
  EXPECT_STREQ(failure->what(), ("Cannot open file " + path).c_str());
}

TEST(OpenArchiveTest, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  const std::string folder = (dir.Path() / "folder").string();
  std::filesystem::create_directory(folder);
  const std::string fifo = (dir.Path() / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string name;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"missing file", (dir.Path() / "missing.hqr").string()},
      {"directory", folder},
      // A FIFO without a writer blocks a plain open; the archive must not wait for one.
      {"FIFO", fifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = std::async(std::launch::async,
                             [&] { return FailureOf([&] { OpenArchive(c.path); }); });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "OpenArchive blocked on " << c.path;
      // Give the blocked open a writer so that the thread can end.
      int writer = open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    }
    ExpectCannotOpen(result.get(), c.path);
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
    const auto path = dir.Write(c.name + ".hqr", std::string(c.size, 'x'));
    TArchive archive = OpenArchive(path);
    EXPECT_EQ(archive.Path(), path);
    EXPECT_EQ(archive.Size(), static_cast<std::int64_t>(c.size));
    EXPECT_EQ(fcntl(archive.Descriptor(), F_GETFL) & O_ACCMODE, O_RDONLY);
  }
}

TEST(OpenArchiveTest, HoldsAnExclusiveLockUntilDestroyed) {
  TempDir dir;
  const auto path = dir.Write("locked.hqr", std::string(16, '\0'));
  {
    std::optional<TArchive> first(OpenArchive(path));
    ExpectCannotOpen(FailureOf([&] { OpenArchive(path); }), path);

    // Other programs taking the same kind of lock are kept out as well.
    const int other = open(path.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1);
    close(other);

    // A moved archive keeps the lock; the moved-from shell must not release it.
    TArchive moved = std::move(*first);
    first.reset();
    ExpectCannotOpen(FailureOf([&] { OpenArchive(path); }), path);
  }
  EXPECT_NO_THROW(OpenArchive(path));
}

TEST(OpenArchiveTest, MoveAssignmentReleasesTheReplacedLock) {
  TempDir dir;
  const auto firstPath = dir.Write("first.hqr", std::string(8, '\0'));
  const auto secondPath = dir.Write("second.hqr", std::string(8, '\0'));
  TArchive archive = OpenArchive(firstPath);
  archive = OpenArchive(secondPath);
  EXPECT_NO_THROW(OpenArchive(firstPath));
  ExpectCannotOpen(FailureOf([&] { OpenArchive(secondPath); }), secondPath);
}

}  // namespace
}  // namespace zandrop::test
