// zandrop-cli killed at any moment (SIGKILL: no chance to clean up): an
// archive being rewritten is the old file or the new one, an extracted file
// under its final name is whole, and the next run removes what the killed
// ones left under temporary names.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "cli/run_cli.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

extern char** environ;

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 20;
constexpr std::size_t kEntries = 64;
constexpr std::size_t kEntrySize = 4 << 20;  // 256 MiB in all

// The stored bytes of entry n: words that differ from entry to entry and
// from place to place, so that a shifted, mixed or cut copy shows.
std::string largePayload(std::size_t n) {
  std::string bytes(kEntrySize, '\0');
  for (std::size_t word = 0; word < kEntrySize / 8; ++word) {
    const std::uint64_t value = (n + 1) * 0x9E3779B97F4A7C15ULL ^ word * 0xBF58476D1CE4E5B9ULL;
    std::memcpy(bytes.data() + 8 * word, &value, 8);
  }
  return bytes;
}

// An archive of kEntries entries of kEntrySize bytes, written piece by piece.
void writeLargeArchive(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  const std::size_t tableSize = 4 * (kEntries + 1);
  for (std::size_t slot = 0; slot <= kEntries; ++slot)
    out << le32(static_cast<std::uint32_t>(tableSize + slot * (10 + kEntrySize)));
  for (std::size_t n = 0; n < kEntries; ++n) {
    const auto size = static_cast<std::uint32_t>(kEntrySize);
    out << le32(size) << le32(size) << le16(0) << largePayload(n);
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A whole file mapped read-only; empty when it cannot be.
class MappedFile {
 public:
  explicit MappedFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0) {
      void* at =
          ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
      if (at != MAP_FAILED)
        bytes_ = {static_cast<const char*>(at), static_cast<std::size_t>(info.st_size)};
    }
    if (fd >= 0) ::close(fd);
  }
  ~MappedFile() {
    if (!bytes_.empty()) ::munmap(const_cast<char*>(bytes_.data()), bytes_.size());
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// Whether file holds exactly the count bytes of source from offset on.
bool holdsRange(const fs::path& file, const fs::path& source, std::uint64_t offset,
                std::uint64_t count) {
  const MappedFile mappedFile(file);
  const MappedFile mappedSource(source);
  return mappedFile.bytes() == mappedSource.bytes().substr(offset, count);
}

bool sameBytes(const fs::path& a, const fs::path& b) {
  return holdsRange(a, b, 0, fs::file_size(b));
}

bool isTemporaryName(const std::string& name) {
  return name.starts_with(".zandrop-") && name.ends_with(".part");
}

// Makes the temporary files in folder look a minute and more old, as they
// will to the next run after a while.
void ageTemporaryFiles(const fs::path& folder) {
  for (const std::string& name : listFolder(folder)) {
    if (!isTemporaryName(name)) continue;
    const timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    ::utimensat(AT_FDCWD, (folder / name).c_str(), old, 0);
  }
}

// A pid that no process has: a child's, once it has ended and been reaped.
pid_t endedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// zandrop-cli started in the background, killed or awaited by the test.
class BackgroundRun {
 public:
  explicit BackgroundRun(const std::vector<std::string>& args) {
    std::vector<std::string> full{ZANDROP_CLI_PATH};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : full) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, ZANDROP_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundRun() { killNow(); }
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool started() const { return pid_ > 0; }

  // Waits until the run has written at least bytes (by the kernel's count of
  // what it wrote, copies included), or has ended.
  void waitForWritten(std::uint64_t bytes) {
    const std::string io = "/proc/" + std::to_string(pid_) + "/io";
    while (!ended()) {
      std::ifstream in(io);
      std::string key;
      std::uint64_t value = 0;
      while (in >> key >> value && key != "wchar:") {
      }
      if (key == "wchar:" && value >= bytes) return;
      ::sched_yield();
    }
  }

  void killNow() { signalAndWait(SIGKILL); }

  // Sends signal and returns the exit status as a shell gives it (128 + the
  // signal when it ended the run); -1 when the run had ended already.
  int signalAndWait(int signal) {
    if (ended()) return -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  bool ended() {
    if (pid_ <= 0) return true;
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) return false;
    pid_ = -1;
    return true;
  }

  pid_t pid_ = -1;
};

class KillTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = new TempDir;
    writeLargeArchive(data_->path() / "DATA.HQR");
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  static fs::path archive() { return data_->path() / "DATA.HQR"; }

  // Whether an extracted DATA.HQR_<n>.bin holds entry n - 1, whole.
  static bool holdsWholeEntry(const fs::path& file) {
    const std::size_t n = std::stoul(file.filename().string().substr(9)) - 1;
    if (n >= kEntries) return false;
    const std::uint64_t offset = 4 * (kEntries + 1) + n * (10 + kEntrySize) + 10;
    return holdsRange(file, archive(), offset, kEntrySize);
  }

  // The write that the k-th kill comes after: spread evenly from the start
  // of the run to its last byte.
  static std::uint64_t killPoint(int k) {
    return kEntries * kEntrySize * static_cast<std::uint64_t>(k) / (kKills - 1);
  }

  static TempDir* data_;
  TempDir scratch_;
};

TempDir* KillTest::data_ = nullptr;

TEST_F(KillTest, ReplaceLeavesTheOldArchiveOrTheNewOne) {
  TempDir work;
  const fs::path target = work.path() / "DATA.HQR";
  const std::string row0 = data_->write("row0.bin", pattern(1 << 20));
  const std::vector<std::string> args{"replace", target.string(), "--row", "0", row0};
  fs::copy_file(archive(), target);
  ASSERT_EQ(runCli(args, scratch_).exitCode, 0);
  const fs::path newArchive = data_->path() / "NEW.HQR";
  fs::rename(target, newArchive);
  fs::copy_file(archive(), target);

  int oldSeen = 0;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    BackgroundRun run(args);
    ASSERT_TRUE(run.started());
    run.waitForWritten(killPoint(k));
    run.killNow();
    if (sameBytes(target, archive())) {
      ++oldSeen;
      continue;
    }
    ASSERT_TRUE(sameBytes(target, newArchive)) << "neither the old archive nor the new one";
    fs::copy_file(archive(), target, fs::copy_options::overwrite_existing);
  }
  EXPECT_GT(oldSeen, 0);  // the kills did come while the archive was written

  ageTemporaryFiles(work.path());
  ASSERT_EQ(runCli(args, scratch_).exitCode, 0);
  EXPECT_TRUE(sameBytes(target, newArchive));
  EXPECT_EQ(listFolder(work.path()), std::vector<std::string>{"DATA.HQR"});
}

TEST_F(KillTest, ExtractLeavesOnlyWholeFiles) {
  TempDir out;
  const std::vector<std::string> args{"extract", archive().string(), "-o",    out.path().string(),
                                      "--mode",  "ripper",           "--ext", ".bin"};
  const auto check = [&] {
    for (const std::string& name : listFolder(out.path())) {
      if (isTemporaryName(name)) continue;
      EXPECT_TRUE(holdsWholeEntry(out.path() / name)) << name << " is not whole";
    }
  };
  // The runs after the first replace files that are there, as a run after
  // a killed one does.
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    BackgroundRun run(args);
    ASSERT_TRUE(run.started());
    run.waitForWritten(killPoint(k));
    run.killNow();
    check();
  }

  ageTemporaryFiles(out.path());
  ASSERT_EQ(runCli(args, scratch_).exitCode, 0);
  check();
  EXPECT_EQ(listFolder(out.path()).size(), kEntries);
}

// Each command clears the folder it writes into of what killed runs left
// there a while ago, and leaves the files of running ones alone.
TEST(LeftoversTest, TheNextRunRemovesOnlyOldLeftoversOfEndedRuns) {
  const TempDir data;
  const TempDir scratch;
  const std::string small = data.write("SMALL.HQR", ArchiveBuilder().entry("abc").stop().build());
  const std::string file = data.write("file", "xyz");
  struct Case {
    std::string command;
    std::function<std::vector<std::string>(const fs::path& folder)> prepare;  // gives the args
    std::string output;
  };
  const std::vector<Case> cases = {
      {"extract",
       [&](const fs::path& folder) {
         return std::vector<std::string>{"extract", small,    "-o",    folder.string(),
                                         "--mode",  "ripper", "--ext", ".bin"};
       },
       "SMALL.HQR_1.bin"},
      {"pack",
       [&](const fs::path& folder) {
         return std::vector<std::string>{"pack", (folder / "NEW.HQR").string(), file};
       },
       "NEW.HQR"},
      {"replace",
       [&](const fs::path& folder) {
         fs::copy_file(small, folder / "SMALL.HQR");
         return std::vector<std::string>{"replace", (folder / "SMALL.HQR").string(), "--row", "0",
                                         file};
       },
       "SMALL.HQR"},
  };
  const std::string ended = std::to_string(endedProcess());
  const std::string oldOfEnded = ".zandrop-" + ended + "-0.part";
  const std::string newOfEnded = ".zandrop-" + ended + "-1.part";
  const std::string oldOfRunning = ".zandrop-" + std::to_string(::getpid()) + "-0.part";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir folder;
    for (const std::string& name : {oldOfEnded, oldOfRunning}) folder.write(name, "partial");
    ageTemporaryFiles(folder.path());
    folder.write(newOfEnded, "partial");

    const CliResult result = runCli(c.prepare(folder.path()), scratch);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> expected{newOfEnded, oldOfRunning, c.output};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listFolder(folder.path()), expected);
  }
}

// SIGINT and SIGTERM halfway: the run stops at its next check and leaves
// what a failure leaves.
TEST_F(KillTest, AnInterruptStopsTheRunAndLosesNothing) {
  TempDir work;
  const fs::path target = work.path() / "DATA.HQR";
  fs::copy_file(archive(), target);
  const std::string row0 = data_->write("row0.bin", "new row");
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    {
      BackgroundRun run({"replace", target.string(), "--row", "0", row0});
      run.waitForWritten(killPoint(kKills / 2));
      EXPECT_EQ(run.signalAndWait(signal), 130);
      EXPECT_TRUE(sameBytes(target, archive()));
      EXPECT_EQ(listFolder(work.path()), std::vector<std::string>{"DATA.HQR"});
    }
    TempDir out;
    BackgroundRun run({"extract", archive().string(), "-o", out.path().string(), "--mode", "ripper",
                       "--ext", ".bin"});
    run.waitForWritten(killPoint(kKills / 2));
    EXPECT_EQ(run.signalAndWait(signal), 130);
    const std::vector<std::string> files = listFolder(out.path());
    EXPECT_GT(files.size(), 0u);
    EXPECT_LT(files.size(), kEntries);
    for (const std::string& name : files) {
      EXPECT_TRUE(holdsWholeEntry(out.path() / name)) << name;
    }
  }
}

}  // namespace
}  // namespace zandrop::test
