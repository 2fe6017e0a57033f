// A file's identity tells whether it is still the file once opened: the same
// when nothing happened to it, another when it was written or replaced.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/file.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// Opens the file anew by its path on each call, so the result belongs to whatever file has that
// name at the moment. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
platform::FileIdentity identityOfPath(const std::filesystem::path& path) {
  const platform::OpenedFile opened =
      platform::openForReading(utf8(path), platform::Sharing::Shared);
  EXPECT_TRUE(opened.file.isOpen()) << utf8(path);
  return platform::identityOf(opened.file);
}

TEST(FileIdentityTest, ChangesWhenTheFileIsWrittenOrReplaced) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> change;
    bool same;
  };
  const Case cases[] = {
      {"nothing happened", [](const TempDir&) {}, true},
      {"written in place, same size",
       [](const TempDir& dir) {
         // Name and length stay the same here. Setting the time five seconds ahead makes it differ
         // even if both writes fall within one tick of the file system's clock.
         std::filesystem::last_write_time(
             dir.write("archive", "ABCDEF"),
             std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
       },
       false},
      {"grown", [](const TempDir& dir) { dir.write("archive", "abcdef and more"); }, false},
      {"another file put in its place",
       [](const TempDir& dir) {
         // The second file is made while the first still exists, so the two cannot share a file
         // number. Its bytes and size are the same as the old file's.
         const std::string other = dir.write("other", "abcdef");
         std::filesystem::remove(dir.path() / "archive");
         std::filesystem::rename(other, dir.path() / "archive");
       },
       false},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const TempDir dir;
    const std::filesystem::path path = dir.write("archive", "abcdef");
    const platform::FileIdentity before = identityOfPath(path);
    // Two default identities would compare equal, and the case where nothing happened would pass
    // without proving anything.
    EXPECT_NE(before, platform::FileIdentity{});

    testCase.change(dir);

    EXPECT_EQ(identityOfPath(path) == before, testCase.same);
  }
}

}  // namespace
}  // namespace zandrop::test
