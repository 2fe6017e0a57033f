#include "extract/save.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/failure.h"
#include "extract/payload.h"
#include "support/archive_builder.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

#ifndef _WIN32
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

  bool active() const { return active_; }

 private:
  rlimit saved_{};
  struct sigaction savedAction_ {};
  bool active_ = false;
};
#endif

// An archive holding one entry of the given payload behind an 8-byte lead.
struct OneEntry {
  static constexpr std::int32_t kOffset = 8;
  std::string path;
  std::string payload;
};

OneEntry writeOneEntry(const TempDir& dir, std::size_t size) {
  OneEntry entry{"", pattern(size)};
  const auto stored = static_cast<std::uint32_t>(size);
  entry.path = dir.write("data.arc", std::string(OneEntry::kOffset, '\0') + le32(stored) +
                                         le32(stored) + le16(1) + entry.payload);
  return entry;
}

TEST(SaveTest, ReplacesALongerFileExactly) {
  TempDir dir;
  const auto entry = writeOneEntry(dir, 5);
  const auto target = dir.write("entry.bin", pattern(1000));
  Archive archive = openArchive(entry.path);

  saveEntryFile(archive, readEntryPayload(archive, OneEntry::kOffset, 5, true, 0), target);
  EXPECT_TRUE(readFile(target) == entry.payload);
  EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"data.arc", "entry.bin"}));
}

// The old file is replaced by a new one rather than rewritten in place:
// another name for the old file still shows the old bytes.
TEST(SaveTest, ReplacesTheFileRatherThanRewritingIt) {
  TempDir dir;
  const auto entry = writeOneEntry(dir, 5);
  const auto target = dir.write("entry.bin", "old bytes");
  std::filesystem::create_hard_link(target, dir.path() / "old-link.bin");
  Archive archive = openArchive(entry.path);

  saveEntryFile(archive, readEntryPayload(archive, OneEntry::kOffset, 5, true, 0), target);
  EXPECT_TRUE(readFile(target) == entry.payload);
  EXPECT_EQ(readFile(dir.path() / "old-link.bin"), "old bytes");
}

TEST(SaveTest, AFailedSaveLeavesTheFoldersAsTheyWere) {
  struct Case {
    std::string name;
    std::size_t payloadSize;
    std::int64_t shrinkArchiveTo;  // negative: the archive keeps its size
    std::string target;            // relative to the test folder
    std::uint64_t fileSizeLimit;   // 0: no limit
    FailureKind kind;
    std::string reason;  // the system's reason after the message; empty: none
  };
  [[maybe_unused]] const std::size_t large = 300 * 1024;
  const std::vector<Case> cases = {
      {"missing folder", 5, -1, "missing/entry.bin", 0, FailureKind::CreateFailed,
       missingFileReason()},
#ifdef _WIN32
      {"folder that is a regular file", 5, -1, "plain/entry.bin", 0, FailureKind::CreateFailed,
       missingFileReason()},
#else
      {"folder that is a regular file", 5, -1, "plain/entry.bin", 0, FailureKind::CreateFailed,
       "Not a directory"},
      // Only where an archive open for reading can shrink, and a process can
      // have a file-size limit.
      // The payload was checked against the archive, which then lost bytes.
      {"archive shrank under a small entry", 5000, OneEntry::kOffset + 10 + 4000, "out/entry.bin",
       0, FailureKind::ReadFailed, ""},
      // Some bytes are in the temporary file by the time the read fails.
      {"archive shrank under a large entry", large, OneEntry::kOffset + 10 + 200 * 1024,
       "out/entry.bin", 0, FailureKind::ReadFailed, ""},
      {"file size limit, small entry", 5000, -1, "out/entry.bin", 1024, FailureKind::WriteFailed,
       "File too large"},
      {"file size limit, large entry", large, -1, "out/entry.bin", 100 * 1024,
       FailureKind::WriteFailed, "File too large"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto entry = writeOneEntry(dir, c.payloadSize);
    std::filesystem::create_directory(dir.path() / "out");
    const std::string oldBytes = "the old file's bytes";
    dir.write("out/entry.bin", oldBytes);
    dir.write("plain", "a file, not a folder");
    const auto target = (dir.path() / c.target).string();

    Archive archive = openArchive(entry.path);
    // Built by hand: checking it would pull a small payload into memory before
    // the archive shrinks. The lead byte makes sure the temporary file is not
    // empty when the read fails.
    const EntryPayload payload{std::byte{'R'}, OneEntry::kOffset + 10,
                               static_cast<std::int64_t>(c.payloadSize)};
    if (c.shrinkArchiveTo >= 0) std::filesystem::resize_file(entry.path, c.shrinkArchiveTo);
    const auto rootBefore = listFolder(dir.path());
    const auto outBefore = listFolder(dir.path() / "out");

    std::optional<Failure> failure;
    {
#ifndef _WIN32
      std::optional<FileSizeLimit> limit;
      if (c.fileSizeLimit != 0) {
        limit.emplace(static_cast<rlim_t>(c.fileSizeLimit));
        ASSERT_TRUE(limit->active()) << "cannot lower RLIMIT_FSIZE";
      }
#endif
      try {
        saveEntryFile(archive, payload, target);
      } catch (const Failure& caught) {
        failure = caught;
      }
    }

    if (!failure) {
      ADD_FAILURE() << "the save did not fail";
      continue;
    }
    EXPECT_EQ(failure->kind(), c.kind);
    const std::string message =
        (c.kind == FailureKind::CreateFailed ? "Cannot create file " + target
         : c.kind == FailureKind::ReadFailed ? "Stream read error"
                                             : "Stream write error") +
        (c.reason.empty() ? "" : " (" + c.reason + ")");
    EXPECT_STREQ(failure->what(), message.c_str());
    EXPECT_EQ(listFolder(dir.path()), rootBefore);
    EXPECT_EQ(listFolder(dir.path() / "out"), outBefore);
    EXPECT_EQ(readFile(dir.path() / "out/entry.bin"), oldBytes);
  }
}

}  // namespace
}  // namespace zandrop::test
