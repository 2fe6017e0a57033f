#include "write/pack.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

TEST(PackTest, FilesGoUnchangedIntoSlotsInOrder) {
  TempDir dir;
  const std::string wav = makeWav({1, -2, 3});
  const std::vector<std::string> files = {dir.write("a.wav", wav), dir.write("empty", ""),
                                          dir.write("b.bin", pattern(300))};
  packFiles(dir.folder() + "out.vox", files);
  EXPECT_EQ(readFile(dir.path() / "out.vox"),
            ArchiveBuilder().entry(wav, 0).entry("", 0).entry(pattern(300), 0).stop().build());
}

// Each entry's header as the manifest and the file's size decide it.
TEST(PackTest, ManifestEntriesKeepTheirHeadersUnlessTheFileWasEdited) {
  TempDir dir;
  dir.write("same", "12345");
  dir.write("edited", "1234567");
  dir.write("packed", "abc");
  dir.write("wav", "RIFFdata");
  std::filesystem::create_directory(dir.path() / "sub");
  dir.write("sub/deep", "d");
  const Manifest manifest{
      "x",
      false,
      {
          {0, 0, 99, 5, "same", {}},      // type 0, unchanged size: original size kept
          {1, 0, 99, 5, "edited", {}},    // type 0, new size: original = stored
          {2, 3, 99, 5, "packed", {}},    // another type: original size kept
          {3, {}, {}, {}, "packed", {}},  // type 0, original = stored
          {4, {}, {}, 8, "wav", 0x58},    // the lead byte replaces the "R"
          {6, 1, 1, 1, "sub/deep", {}},   // relative to the manifest's folder
          {7, 1, 1, 1, dir.folder() + "sub/deep", {}},  // or absolute
      }};
  packManifest(dir.folder() + "out", manifest, dir.folder());
  EXPECT_EQ(readFile(dir.path() / "out"), ArchiveBuilder()
                                              .entry("12345", 0, 99)
                                              .entry("1234567", 0, 7)
                                              .entry("abc", 3, 99)
                                              .entry("abc", 0, 3)
                                              .entry("XIFFdata", 0, 8)
                                              .empty()
                                              .entry("d", 1, 1)
                                              .entry("d", 1, 1)
                                              .stop()
                                              .build());
  // In a ripper manifest the file's bytes stay as they are.
  packManifest(dir.folder() + "ripper", {"x", true, {{0, {}, {}, {}, "wav", {}}}}, dir.folder());
  EXPECT_EQ(readFile(dir.path() / "ripper"), ArchiveBuilder().entry("RIFFdata", 0).stop().build());
}

// A file that cannot be read leaves the output as it was and no temporary
// file beside it.
TEST(PackTest, AFailedPackLeavesTheOutputAlone) {
  struct Case {
    std::string label;
    Manifest manifest;
    FailureKind kind;
    std::string message;
  };
  TempDir dir;
  dir.write("good", "good");
  dir.write("empty", "");
  const std::string missing = dir.folder() + "missing";
  const std::vector<Case> cases = {
      {"missing file",
       {"x", true, {{0, {}, {}, {}, "good", {}}, {1, {}, {}, {}, "missing", {}}}},
       FailureKind::InputFailed,
       "Cannot open file " + missing},
      {"a folder",
       {"x", true, {{0, {}, {}, {}, ".", {}}}},
       FailureKind::InputFailed,
       "Cannot open file " + dir.folder() + "."},
      {"lead byte for an empty file",
       {"x", false, {{0, {}, {}, {}, "empty", 1}}},
       FailureKind::InputFailed,
       dir.folder() + "empty is empty"},
  };
  const std::string output = dir.write("out.vox", "the old archive");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      packManifest(output, c.manifest, dir.folder());
      ADD_FAILURE() << "packed";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind);
      EXPECT_TRUE(std::string(failure.what()).starts_with(c.message)) << failure.what();
    }
    EXPECT_EQ(readFile(output), "the old archive");
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"empty", "good", "out.vox"}));
  }
  EXPECT_THROW(packFiles(dir.folder() + "new.vox", {dir.folder() + "good", missing}), Failure);
  EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"empty", "good", "out.vox"}));
}

}  // namespace
}  // namespace zandrop::test
