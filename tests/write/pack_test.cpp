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
  dir.write("wav", "RIFFdataWAVE");
  std::filesystem::create_directory(dir.path() / "sub");
  dir.write("sub/deep", "d");
  const Manifest manifest{
      "x",
      true,
      {
          {0, 0, 99, 5, "same", {}},      // type 0, unchanged size: original size kept
          {1, 0, 99, 5, "edited", {}},    // type 0, new size: original = stored
          {2, 3, 99, 5, "packed", {}},    // another type: original size kept
          {3, {}, {}, {}, "packed", {}},  // type 0, original = stored
          {6, 1, 1, 1, "sub/deep", {}},   // relative to the manifest's folder
          {7, 1, 1, 1, dir.folder() + "sub/deep", {}},  // or absolute
      }};
  packManifest(dir.folder() + "out", manifest, dir.folder());
  EXPECT_EQ(readFile(dir.path() / "out"), ArchiveBuilder()
                                              .entry("12345", 0, 99)
                                              .entry("1234567", 0, 7)
                                              .entry("abc", 3, 99)
                                              .entry("abc", 0, 3)
                                              .empty()
                                              .empty()
                                              .entry("d", 1, 1)
                                              .entry("d", 1, 1)
                                              .stop()
                                              .build());
  // In a voice manifest the lead byte replaces the "R"; in a ripper manifest
  // the file's bytes stay as they are.
  packManifest(dir.folder() + "voice", {"x", false, {{0, {}, {}, 12, "wav", 0x58}}}, dir.folder());
  EXPECT_EQ(readFile(dir.path() / "voice"),
            ArchiveBuilder().entry("XIFFdataWAVE", 0, 12).stop().build());
  packManifest(dir.folder() + "ripper", {"x", true, {{0, {}, {}, {}, "wav", {}}}}, dir.folder());
  EXPECT_EQ(readFile(dir.path() / "ripper"),
            ArchiveBuilder().entry("RIFFdataWAVE", 0).stop().build());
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
  dir.write("avi", "RIFF....AVI ");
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
      {"a voice manifest's file that is not a WAV file",
       {"x", false, {{0, {}, {}, {}, "avi", 0x58}}},
       FailureKind::NotAWav,
       dir.folder() + "avi is not a WAV file"},
      {"a voice manifest's file without a lead byte that is not a WAV file",
       {"x", false, {{0, {}, {}, {}, "good", {}}}},
       FailureKind::NotAWav,
       dir.folder() + "good is not a WAV file"},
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
    EXPECT_EQ(listFolder(dir.path()),
              (std::vector<std::string>{"avi", "empty", "good", "out.vox"}));
  }
  EXPECT_THROW(packFiles(dir.folder() + "new.vox", {dir.folder() + "good", missing}), Failure);
  EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"avi", "empty", "good", "out.vox"}));
}

}  // namespace
}  // namespace zandrop::test
