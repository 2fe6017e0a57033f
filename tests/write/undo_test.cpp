/*
 * Checks that a rewrite can keep the old archive in a file beside it, and that undoRewrite puts it
 * back only while the archive is still the one the rewrite left. The helper rewrite makes the
 * change and returns the archive's identity, which undoRewrite later compares with the file it
 * finds. UndoKeeping is also driven directly: it is made from the open archive, the archive is
 * closed, and commit makes the keeping final. CopiesOnly sets a switch shared by the whole
 * program, so it is held for one case at a time.
 */
#include "write/undo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/failure.h"
#include "platform/file_names.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "write/replace.h"

namespace zandrop::test {
namespace {

// Keeps archives by copies for as long as it lives, as on a file system
// without hard links.
class CopiesOnly {
 public:
  explicit CopiesOnly(bool on) { keepForUndoByCopyOnly(on); }
  // The switch goes back to off, not to its earlier value, so one of these objects must not live
  // inside another's lifetime.
  ~CopiesOnly() { keepForUndoByCopyOnly(false); }
  // A copy's destructor would turn the switch off while the first object still needs it.
  CopiesOnly(const CopiesOnly&) = delete;
  CopiesOnly& operator=(const CopiesOnly&) = delete;
};

const std::string kOriginal = ArchiveBuilder().entry("hello", 0).entry("world", 0).stop().build();

// The file is open only within this call, so it does not stand in the way of a later rewrite or
// undo.
platform::FileIdentity identityNow(const std::string& path) {
  const platform::OpenedFile opened = platform::openForReading(path, platform::Sharing::Shared);
  EXPECT_TRUE(opened.file.isOpen()) << path;
  return platform::identityOf(opened.file);
}

// Puts new bytes in place of row 0, keeping the archive for Undo; returns
// the archive's identity after the rewrite.
platform::FileIdentity rewrite(const TempDir& dir, const std::string& archivePath,
                               const std::string& bytes = "HELLO, again") {
  // The bytes must differ from those row 0 holds, or the result counts as unchanged and nothing is
  // kept. The identity is read right after the rewrite, before a test changes the archive again.
  ReplaceOptions options;
  options.ripperMode = true;
  options.keepForUndo = true;
  const ReplaceResult result = replaceRows(archivePath, {{0, dir.write("take", bytes)}}, options);
  EXPECT_FALSE(result.unchanged());
  EXPECT_TRUE(result.keptForUndo);
  return identityNow(archivePath);
}

// Refusals of different causes share one kind, so the message has to be searched for the reason.
void expectUndoRefused(const std::string& archivePath, const platform::FileIdentity& identity,
                       const std::string& why) {
  try {
    undoRewrite(archivePath, identity);
    ADD_FAILURE() << "Undo was not refused";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::UndoRefused);
    EXPECT_NE(std::string(failure.what()).find(why), std::string::npos) << failure.what();
  }
}

TEST(UndoTest, UndoGivesTheArchiveBackByteForByteAndRemovesTheKeptFile) {
  struct Case {
    std::string label;
    bool copiesOnly;
    bool throughSymbolicLink;
  };
  std::vector<Case> cases = {{"a hard link", false, false}, {"a copy", true, false}};
#ifndef _WIN32
  cases.push_back({"through a symbolic link", false, true});
  cases.push_back({"a copy, through a symbolic link", true, true});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CopiesOnly copies(c.copiesOnly);
    const TempDir dir;
    const std::string file = dir.write("a.hqr", kOriginal);
    std::string archive = file;
#ifndef _WIN32
    // These bits are compared again after the undo, which must bring them back whether the archive
    // was kept as a link or as a copy.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    if (c.throughSymbolicLink) {
      archive = dir.folder() + "link.hqr";
      std::filesystem::create_symlink(file, archive);
    }
#endif
    // The identity is taken before the rewrite, because afterwards the same path leads to another
    // file. Its number then tells a hard link, which has the same one, from a copy.
    const platform::FileIdentity before = identityNow(file);

    const platform::FileIdentity after = rewrite(dir, archive);

    const std::string kept = undoFilePath(archive);
    EXPECT_EQ(kept, undoFilePath(file)) << "kept beside the file a link leads to";
    EXPECT_EQ(readFile(kept), kOriginal);
    // A hard link keeps the very file: no byte is copied.
    EXPECT_EQ(platform::identityAtPath(kept).number == before.number, !c.copiesOnly);
    EXPECT_NE(readFile(file), kOriginal);

    undoRewrite(archive, after);

    EXPECT_EQ(readFile(file), kOriginal);
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(kept)));
    const std::vector<std::string> expected =
        c.throughSymbolicLink ? std::vector<std::string>{"a.hqr", "link.hqr", "take"}
                              : std::vector<std::string>{"a.hqr", "take"};
    EXPECT_EQ(listFolder(dir.path()), expected);
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_symlink(archive) == c.throughSymbolicLink);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
#endif
    // The identity passed is the current one, so a mismatch cannot be the cause: the first undo
    // has used up the kept file.
    expectUndoRefused(archive, identityNow(file), "Nothing to undo");
  }
}

TEST(UndoTest, UndoIsRefusedAfterAnotherProgramChangedTheArchive) {
  struct Case {
    std::string label;
    void (*change)(const TempDir& dir, const std::string& archive);
    std::vector<std::string> filesLeft;
  };
  // The first change grows the file through its own name. The second is a rewrite that does not
  // ask for keeping, so the file kept by the first rewrite must survive it.
  const Case cases[] = {
      {"written in place",
       [](const TempDir& dir, const std::string&) { dir.write("a.hqr", kOriginal + "more"); },
       {"a.hqr", "take"}},
      {"replaced by another rewrite",
       [](const TempDir& dir, const std::string& archive) {
         replaceRows(archive, {{1, dir.write("other", "WORLD!")}}, true);
       },
       {"a.hqr", "other", "take"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TempDir dir;
    const std::string archive = dir.write("a.hqr", kOriginal);
    const platform::FileIdentity after = rewrite(dir, archive);
    c.change(dir, archive);
    const std::string changed = readFile(archive);

    expectUndoRefused(archive, after, "changed by another program");

    EXPECT_EQ(readFile(archive), changed);
    // The refusal leaves the kept file alone, and it goes only when discardUndo is called. The
    // archive stays as the other program left it.
    EXPECT_EQ(readFile(undoFilePath(archive)), kOriginal);
    discardUndo(archive);
    EXPECT_EQ(listFolder(dir.path()), c.filesLeft);
  }
}

TEST(UndoTest, ARewriteThatChangesNothingOrFailsKeepsWhatWasKeptBefore) {
  const TempDir dir;
  const std::string archive = dir.write("a.hqr", kOriginal);
  // This identity has to remain valid through the three attempts below, as the undo at the end
  // relies on it.
  const platform::FileIdentity after = rewrite(dir, archive, "first take");
  const std::string firstRewrite = readFile(archive);

  // The file holds row 0's bytes already: nothing is written, nothing kept.
  ReplaceOptions options;
  options.ripperMode = true;
  options.keepForUndo = true;
  EXPECT_FALSE(replaceRows(archive, {{0, dir.write("same", "first take")}}, options).keptForUndo);
  // Stopped before the new archive is complete.
  options.stopRequested = [] { return true; };
  // The callback asks to stop the first time it is called, and replaceRows then throws. The file
  // kept earlier must not have been replaced by that point.
  EXPECT_THROW(replaceRows(archive, {{0, dir.write("third", "third take")}}, options), Failure);
  // Kept, but the new archive never put in place, as in a rewrite that
  // fails at its very end.
  {
    Archive opened = openArchive(archive);
    // It goes out of scope without commit, and so must leave the earlier kept file in its place.
    const UndoKeeping abandoned(opened.file(), opened.size(), archive);
    opened.close();
  }

  EXPECT_EQ(readFile(archive), firstRewrite);
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{"a.hqr", "a.hqr.zandrop-undo", "same", "take", "third"}));
  // This gives back the archive from before the first rewrite, which shows that the kept file
  // still holds those bytes.
  undoRewrite(archive, after);
  EXPECT_EQ(readFile(archive), kOriginal);
}

TEST(UndoTest, DiscardRemovesTheKeptFile) {
  const TempDir dir;
  const std::string archive = dir.write("a.hqr", kOriginal);
  const platform::FileIdentity after = rewrite(dir, archive);
  const std::string rewritten = readFile(archive);

  discardUndo(archive);
  discardUndo(archive);  // nothing left to remove: no harm

  EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"a.hqr", "take"}));
  // The archive still has the identity passed here, so the refusal is due to the missing kept file
  // alone.
  expectUndoRefused(archive, after, "Nothing to undo");
  EXPECT_EQ(readFile(archive), rewritten);
}

TEST(UndoTest, CopiesAreMadeOnlyUpToTheLimit) {
  const TempDir dir;
  const std::string archive = dir.write("a.hqr", kOriginal);
  const bool linksWork = platform::hardLinksWorkIn(dir.folder());
  struct Case {
    std::string label;
    bool copiesOnly;
    std::int64_t size;
    bool kept;
  };
  // The limit itself is still allowed, and one byte more is not. A link copies no bytes, so the
  // limit does not bind it, and the outcome depends on whether the folder takes hard links.
  const Case cases[] = {
      {"a copy at the limit", true, kUndoCopyLimit, true},
      {"a copy beyond the limit", true, kUndoCopyLimit + 1, false},
      {"a link beyond the limit", false, kUndoCopyLimit + 1, linksWork},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CopiesOnly copies(c.copiesOnly);
    EXPECT_EQ(canKeepForUndo(archive, c.size), c.kept);
    // What a copy holds is the archive's size; the size given only decides.
    const std::int64_t size = c.size > kUndoCopyLimit ? c.size : std::ssize(kOriginal);
    bool kept = false;
    {
      Archive opened = openArchive(archive);
      UndoKeeping keeping(opened.file(), size, archive);
      opened.close();
      // commit comes after the archive is closed and reports whether the file was kept. The kept
      // file must outlast the object, as the checks follow the block.
      kept = keeping.commit();
    }
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(std::filesystem::exists(pathFromUtf8(undoFilePath(archive))), c.kept);
    // Two files are the archive and the kept one. A single file shows that a refused keeping
    // leaves nothing behind.
    EXPECT_EQ(listFolder(dir.path()).size(), c.kept ? 2u : 1u);
    discardUndo(archive);
  }
}

}  // namespace
}  // namespace zandrop::test
