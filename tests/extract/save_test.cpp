#include "extract/save.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/failure.h"
#include "extract/payload.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// Lowers the file size limit for the process and ignores SIGXFSZ, so that a
// write past the limit fails with EFBIG instead of killing the test; both are
// restored on destruction.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &savedAction_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &savedAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Active() const { return active_; }

 private:
  rlimit saved_{};
  struct sigaction savedAction_ {};
  bool active_ = false;
};

// An archive holding one entry of the given payload behind an 8-byte lead.
struct OneEntry {
  static constexpr std::int32_t kOffset = 8;
  std::string Path;
  std::string Payload;
};

OneEntry WriteOneEntry(const TempDir& dir, std::size_t size) {
  OneEntry entry{"", Pattern(size)};
  const auto stored = static_cast<std::uint32_t>(size);
  entry.Path = dir.Write("data.arc", std::string(OneEntry::kOffset, '\0') + Le32(stored) +
                                         Le32(stored) + Le16(1) + entry.Payload);
  return entry;
}

TEST(SaveTest, ReplacesALongerFileExactly) {
  TempDir dir;
  const auto entry = WriteOneEntry(dir, 5);
  const auto target = dir.Write("entry.bin", Pattern(1000));
  TArchive archive = OpenArchive(entry.Path);

  SaveEntryFile(archive, ReadEntryPayload(archive, OneEntry::kOffset, 5, true), target);
  EXPECT_TRUE(ReadFile(target) == entry.Payload);
  EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"data.arc", "entry.bin"}));
}

// The old file is replaced by a new one rather than rewritten in place:
// another name for the old file still shows the old bytes.
TEST(SaveTest, ReplacesTheFileRatherThanRewritingIt) {
  TempDir dir;
  const auto entry = WriteOneEntry(dir, 5);
  const auto target = dir.Write("entry.bin", "old bytes");
  std::filesystem::create_hard_link(target, dir.Path() / "old-link.bin");
  TArchive archive = OpenArchive(entry.Path);

  SaveEntryFile(archive, ReadEntryPayload(archive, OneEntry::kOffset, 5, true), target);
  EXPECT_TRUE(ReadFile(target) == entry.Payload);
  EXPECT_EQ(ReadFile(dir.Path() / "old-link.bin"), "old bytes");
}

TEST(SaveTest, AFailedSaveLeavesTheFoldersAsTheyWere) {
  struct Case {
    std::string Name;
    std::size_t PayloadSize;
    std::int64_t ShrinkArchiveTo;  // negative: the archive keeps its size
    std::string Target;            // relative to the test folder
    rlim_t FileSizeLimit;          // 0: no limit
    FailureKind Kind;
  };
  const std::size_t large = 300 * 1024;
  const std::vector<Case> cases = {
      // The payload was checked against the archive, which then lost bytes.
      {"archive shrank under a small entry", 5000, OneEntry::kOffset + 10 + 4000, "out/entry.bin",
       0, FailureKind::ReadFailed},
      // Some bytes are in the temporary file by the time the read fails.
      {"archive shrank under a large entry", large, OneEntry::kOffset + 10 + 200 * 1024,
       "out/entry.bin", 0, FailureKind::ReadFailed},
      {"missing folder", 5, -1, "missing/entry.bin", 0, FailureKind::CreateFailed},
      {"folder that is a regular file", 5, -1, "plain/entry.bin", 0, FailureKind::CreateFailed},
      {"file size limit, small entry", 5000, -1, "out/entry.bin", 1024, FailureKind::WriteFailed},
      {"file size limit, large entry", large, -1, "out/entry.bin", 100 * 1024,
       FailureKind::WriteFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const auto entry = WriteOneEntry(dir, c.PayloadSize);
    std::filesystem::create_directory(dir.Path() / "out");
    const std::string oldBytes = "the old file's bytes";
    dir.Write("out/entry.bin", oldBytes);
    dir.Write("plain", "a file, not a folder");
    const auto target = (dir.Path() / c.Target).string();

    TArchive archive = OpenArchive(entry.Path);
    // Built by hand: checking it would pull a small payload into memory before
    // the archive shrinks. The lead byte makes sure the temporary file is not
    // empty when the read fails.
    const TEntryPayload payload{std::byte{'R'}, OneEntry::kOffset + 10,
                                static_cast<std::int64_t>(c.PayloadSize)};
    if (c.ShrinkArchiveTo >= 0) std::filesystem::resize_file(entry.Path, c.ShrinkArchiveTo);
    const auto rootBefore = ListFolder(dir.Path());
    const auto outBefore = ListFolder(dir.Path() / "out");

    std::optional<TFailure> failure;
    {
      std::optional<FileSizeLimit> limit;
      if (c.FileSizeLimit != 0) {
        limit.emplace(c.FileSizeLimit);
        ASSERT_TRUE(limit->Active()) << "cannot lower RLIMIT_FSIZE";
      }
      try {
        SaveEntryFile(archive, payload, target);
      } catch (const TFailure& caught) {
        failure = caught;
      }
    }

    if (!failure) {
      ADD_FAILURE() << "the save did not fail";
      continue;
    }
    EXPECT_EQ(failure->Kind(), c.Kind);
    const std::string message = c.Kind == FailureKind::CreateFailed ? "Cannot create file " + target
                                : c.Kind == FailureKind::ReadFailed ? "Stream read error"
                                                                    : "Stream write error";
    EXPECT_STREQ(failure->what(), message.c_str());
    EXPECT_EQ(ListFolder(dir.Path()), rootBefore);
    EXPECT_EQ(ListFolder(dir.Path() / "out"), outBefore);
    EXPECT_EQ(ReadFile(dir.Path() / "out/entry.bin"), oldBytes);
  }
}

}  // namespace
}  // namespace zandrop::test
