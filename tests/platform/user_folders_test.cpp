/*
 * Exercises the path queries, the removal of single files and the life of a temporary folder
 * against the real file system. Path cases sit in tables of path and expected answer, with links
 * and permission modes added only where the platform has them. Tests that depend on the system's
 * temporary folder redirect it through an environment variable, which is put back when the
 * override goes out of scope. Folder listings taken afterwards show that nothing was left behind
 * or removed by mistake.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"

namespace zandrop::platform {
namespace {

using test::listFolder;
using test::pathFromUtf8;
using test::TempDir;
using test::utf8;

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kTemporaryVariable = "TMP";
#else
constexpr char kSeparator = '/';
constexpr const char* kTemporaryVariable = "TMPDIR";
#endif

// Gives an environment variable a value, or none, until the object goes.
class VariableOverride {
 public:
  // The old value is copied before the change, since the pointer from getenv may not outlive it.
  // If the variable was not set, old_ stays empty and the destructor unsets it again.
  VariableOverride(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~VariableOverride() { set(old_); }
  // A copy would restore the old value a second time, possibly over a later override.
  VariableOverride(const VariableOverride&) = delete;
  VariableOverride& operator=(const VariableOverride&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable.
    _putenv_s(name_, value ? value->c_str() : "");
#else
    // Here an empty value and no value are different states, and a test below uses both.
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
#endif
  }

  // Not a copy: the name must outlive the object, as the string constants used here do.
  const char* name_;
  std::optional<std::string> old_;
};

// The unnamed stream closes at the end of its statement, so the file is complete before the check.
void writeFile(const std::string& path, const std::string& bytes = "x") {
  std::ofstream(pathFromUtf8(path), std::ios::binary) << bytes;
  ASSERT_TRUE(fs::exists(pathFromUtf8(path))) << path;
}

struct PathCase {
  std::string what;
  std::string path;
  bool expected;
};

TEST(UserFoldersTest, PathExistsWhenTheNameLeadsToAFileOrFolder) {
  TempDir dir;
  const std::string file = dir.write("file.txt", "x");
  std::vector<PathCase> cases = {
      {"file", file, true},
      {"folder", utf8(dir.path()), true},
      {"folder with separator", dir.folder(), true},
      {"missing name", dir.folder() + "missing", false},
      {"name beneath a file", file + kSeparator + "x", false},
      {"empty path", "", false},
  };
#ifndef _WIN32
  // The link itself exists, but its target does not. The expected false shows that the query
  // follows links instead of looking for the name alone.
  ASSERT_EQ(symlink("missing", (dir.path() / "dangling").c_str()), 0);
  ASSERT_EQ(symlink("file.txt", (dir.path() / "link").c_str()), 0);
  cases.push_back({"dangling link", dir.folder() + "dangling", false});
  cases.push_back({"link to a file", dir.folder() + "link", true});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.path);
    EXPECT_EQ(pathExists(c.path), c.expected);
  }
}

TEST(UserFoldersTest, WritableFolderIsAFolderThatTakesNewFiles) {
  TempDir dir;
  const std::string file = dir.write("file.txt", "x");
  std::vector<PathCase> cases = {
      {"folder", utf8(dir.path()), true},
      {"folder with separator", dir.folder(), true},
      {"file", file, false},
      {"missing name", dir.folder() + "missing", false},
      {"empty path", "", false},
  };
  std::vector<std::string> names = {"file.txt"};
#ifndef _WIN32
  // Root makes files in any folder, whatever its mode says.
  if (geteuid() != 0) {
    // Mode 0500 lets the owner list and enter the folder but not add to it. Mode 0600 has the
    // write bit but lacks the search bit, without which no file can be made inside either.
    const std::vector<std::pair<std::string, mode_t>> modes = {{"read-only", 0500},
                                                               {"unsearchable", 0600}};
    for (const auto& [name, mode] : modes) {
      const fs::path folder = dir.path() / name;
      fs::create_directory(folder);
      ASSERT_EQ(chmod(folder.c_str(), mode), 0);
      cases.push_back({name, utf8(folder), false});
      // The names are added in sorted order after file.txt, as the final comparison of the listing
      // goes by position.
      names.push_back(name);
    }
  }
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.path);
    EXPECT_EQ(isWritableFolder(c.path), c.expected);
  }
  // Asking leaves nothing behind.
  EXPECT_EQ(listFolder(dir.path()), names);
}

TEST(UserFoldersTest, RemoveFileRemovesAFileAndLeavesEverythingElse) {
  TempDir dir;
  const std::string file = dir.write("file.txt", "x");
  const std::string folder = dir.folder() + "folder";
  fs::create_directory(pathFromUtf8(folder));

  // Neither a missing file nor a folder may cause an exception: one thrown here would fail the
  // test. The folder is empty, so a call that also removes empty folders would show up in the
  // listing.
  removeFile(file);
  removeFile(dir.folder() + "missing");
  removeFile(folder);

  EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"folder"});
}

// Both objects are alive at once, so their paths must differ even within one process.
TEST(TemporaryFolderTest, IsANewFolderOnlyForTheUser) {
  const TemporaryFolder first;
  const TemporaryFolder second;
  EXPECT_NE(first.path(), second.path());
  for (const TemporaryFolder* folder : {&first, &second}) {
    const std::string& path = folder->path();
    SCOPED_TRACE(path);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), kSeparator);
    EXPECT_TRUE(fs::is_directory(pathFromUtf8(path)));
    EXPECT_TRUE(listFolder(pathFromUtf8(path)).empty());
    EXPECT_TRUE(isWritableFolder(path));
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    // The mask drops the file type but keeps the set-ID and sticky bits, so the mode must be
    // exactly 0700, whatever the umask.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
#endif
  }
}

TEST(TemporaryFolderTest, GoesWithItsFilesButNotWhatItsLinksLeadTo) {
  TempDir outside;
  const std::string kept = outside.write("kept.txt", "kept");
  std::string path;
  {
    const TemporaryFolder folder;
    // Copied out because the folder object ends with this block, while the checks after it still
    // need the path.
    path = folder.path();
    writeFile(path + "a.wav");
    writeFile(path + "read-only.txt");
    // A plain delete on Windows refuses a read-only file, whereas POSIX systems go by the
    // permissions of the folder.
    fs::permissions(pathFromUtf8(path + "read-only.txt"), fs::perms::owner_read);
#ifndef _WIN32
    ASSERT_EQ(symlink(kept.c_str(), (path + "to-file").c_str()), 0);
    ASSERT_EQ(symlink(outside.folder().c_str(), (path + "to-folder").c_str()), 0);
    ASSERT_EQ(symlink("missing", (path + "dangling").c_str()), 0);
#endif
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(pathFromUtf8(path))));
  // Had the cleanup followed the link to this folder, kept.txt would be gone.
  EXPECT_EQ(listFolder(outside.path()), std::vector<std::string>{"kept.txt"});
  EXPECT_EQ(test::readFile(pathFromUtf8(kept)), "kept");
}

TEST(TemporaryFolderTest, IsMadeInTheSystemTemporaryFolder) {
  TempDir dir;
  const std::string parent = utf8(dir.path());
  struct Case {
    std::optional<std::string> variable;
    std::string expectedParent;
  };
  // With or without a separator at its end, the variable must lead to a path with exactly one
  // separator after the parent.
  std::vector<Case> cases = {{parent, parent + kSeparator},
                             {parent + kSeparator, parent + kSeparator}};
#ifndef _WIN32
  // An empty variable counts as an unset one; it must not lead to a path relative to the current
  // folder.
  cases.push_back({"", "/tmp/"});
  cases.push_back({std::nullopt, "/tmp/"});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable ? "\"" + *c.variable + "\"" : "unset");
    // Declared before the folder, so it is set when the folder is made and restored only after the
    // folder has been removed.
    const VariableOverride variable(kTemporaryVariable, c.variable);
    const TemporaryFolder folder;
    const std::string& path = folder.path();
    // With the parent "/t/", a path "/t/zandrop-ab/" passes: the search below starts at 3 and
    // finds the separator at 13, the last of 14 characters.
    ASSERT_TRUE(path.starts_with(c.expectedParent + "zandrop-")) << path;
    // Right inside it: the only separator after the parent is the last one.
    EXPECT_EQ(path.find(kSeparator, c.expectedParent.size()), path.size() - 1) << path;
    EXPECT_TRUE(fs::is_directory(pathFromUtf8(path)));
  }
}

TEST(TemporaryFolderTest, ThrowsCannotCreateFileWhenTheSystemFolderIsMissing) {
  TempDir dir;
  const std::string missing = utf8(dir.path()) + kSeparator + "missing";
  const VariableOverride variable(kTemporaryVariable, missing);
  try {
    const TemporaryFolder folder;
    // Reached only if the constructor did not throw. FAIL records the failure and returns from the
    // test.
    FAIL() << "made " << folder.path();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::CreateFailed);
    const std::string message = failure.what();
    // Only the start and the end of the message are compared, because the rest of the folder's
    // name is not known in advance.
    EXPECT_TRUE(message.starts_with("Cannot create file " + missing + kSeparator + "zandrop-"))
        << message;
    EXPECT_TRUE(message.ends_with(" (" + test::missingFileReason() + ")")) << message;
  }
  // The failed attempt must not have created the missing parent on the way.
  EXPECT_FALSE(fs::exists(pathFromUtf8(missing)));
}

}  // namespace
}  // namespace zandrop::platform
