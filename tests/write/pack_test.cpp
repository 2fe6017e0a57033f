#include "write/pack.h"

#include <gtest/gtest.h>

#include <span>

#include "base/failure.h"
#include "support/archive_builder.h"
#include "support/packed_text.h"
#include "support/temp_dir.h"
#include "write/entry_packer.h"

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

// data as packSmallest stores it.
ArchiveBuilder& addSmallest(ArchiveBuilder& builder, const std::string& data) {
  const SmallestForm smallest = packSmallest(std::as_bytes(std::span(data)));
  const std::string stored =
      smallest.type == 0 ? data
                         : std::string(reinterpret_cast<const char*>(smallest.packed.data()),
                                       smallest.packed.size());
  return builder.entry(stored, smallest.type, static_cast<std::int32_t>(data.size()));
}

// Small files are packed whole, files larger than a block in two streamed
// passes; more files than the workers hold at once come back in slot order.
TEST(PackTest, SmallestFormFilesGoIntoSlotsInOrder) {
  TempDir dir;
  std::vector<std::string> contents = {
      "",
      "xyz",                                   // shorter than any stream: type 0
      std::string(4000, '\0'),                 // long copies
      wordText(5000),                          //
      wordText(kPackBlockSize * 2 + 1000, 2),  // larger than a block, packed
      pattern(kPackBlockSize + 10),            // larger than a block, as it is
  };
  for (unsigned i = 0; i < 12; ++i) contents.push_back(wordText(300 + 97 * i, 10 + i));
  std::vector<std::string> files;
  ArchiveBuilder expected;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    files.push_back(dir.write("f" + std::to_string(i), contents[i]));
    addSmallest(expected, contents[i]);
  }
  packFilesSmallest(dir.folder() + "out", files);
  const std::string archive = readFile(dir.path() / "out");
  EXPECT_TRUE(archive == expected.stop().build());
  // The large packed entry, made by the streamed passes, unpacks.
  const auto le32At = [&](std::size_t pos) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(archive[pos + i]);
    return value;
  };
  const std::uint32_t large = le32At(4 * 4);
  ASSERT_EQ(le32At(large), contents[4].size());
  EXPECT_NE(le32At(large + 8) & 0xFFFF, 0u);
  EXPECT_TRUE(unpackedText(static_cast<std::uint16_t>(le32At(large + 8) & 0xFFFF),
                           static_cast<std::int32_t>(contents[4].size()),
                           archive.substr(large + 10, le32At(large + 4))) == contents[4]);
  EXPECT_EQ(le32At(le32At(5 * 4) + 8) & 0xFFFF, 0u);  // as it is, copied whole

  packFilesSmallest(dir.folder() + "none", {});
  EXPECT_EQ(readFile(dir.path() / "none"), ArchiveBuilder().stop().build());
}

TEST(PackTest, AFailedSmallestFormPackLeavesTheOutputAlone) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i)
    files.push_back(dir.write("f" + std::to_string(i), wordText(kPackBlockSize + 5000, i)));
  const std::string output = dir.write("out", "the old archive");
  const std::vector<std::string> folder = listFolder(dir.path());

  std::vector<std::string> withMissing = files;
  withMissing.insert(withMissing.begin() + 7, dir.folder() + "missing");
  try {
    packFilesSmallest(output, withMissing);
    ADD_FAILURE() << "packed";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::InputFailed);
    EXPECT_TRUE(
        std::string(failure.what()).starts_with("Cannot open file " + dir.folder() + "missing"))
        << failure.what();
  }
  EXPECT_EQ(readFile(output), "the old archive");
  EXPECT_EQ(listFolder(dir.path()), folder);

  // A stop is heard between entries and within the passes over a large file.
  for (const int stopAfter : {1, 3, 20}) {
    SCOPED_TRACE(stopAfter);
    int asked = 0;
    try {
      packFilesSmallest(output, files, [&] { return ++asked > stopAfter; });
      ADD_FAILURE() << "packed";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::Interrupted);
    }
    EXPECT_EQ(readFile(output), "the old archive");
    EXPECT_EQ(listFolder(dir.path()), folder);
  }
}

// Files of type 1 and 2 entries hold their original bytes: each is packed
// again in its type, whatever sizes the manifest lists, the voice lead byte
// in place of its "R". Type 0 entries are as they always were.
TEST(PackTest, AnUnpackedManifestPacksItsPackedEntriesAgain) {
  TempDir dir;
  const std::string wav = makeWav(std::vector<std::int16_t>(600, 7));
  const std::string text = wordText(3000);
  dir.write("one.wav", wav);
  dir.write("two.wav", wav + wav);
  dir.write("raw.wav", "RIFFdataWAVE");
  Manifest voice{"x",
                 false,
                 {{0, 1, 5, 3, "one.wav", 0x58},
                  {1, 2, {}, {}, "two.wav", 0x57},
                  {3, 0, 12, 12, "raw.wav", 0x56}}};
  voice.unpacked = true;
  packManifest(dir.folder() + "voice", voice, dir.folder());
  const std::string leadX = "X" + wav.substr(1);
  const std::string leadW = "W" + (wav + wav).substr(1);
  EXPECT_TRUE(readFile(dir.path() / "voice") ==
              ArchiveBuilder()
                  .entry(packedText(leadX, 1), 1, static_cast<std::int32_t>(wav.size()))
                  .entry(packedText(leadW, 2), 2, static_cast<std::int32_t>(2 * wav.size()))
                  .empty()
                  .entry("VIFFdataWAVE", 0, 12)
                  .stop()
                  .build());

  // A layout: shared slots and a hidden entry keep their places.
  dir.write("text", text);
  dir.write("big", wordText(kPackBlockSize + 3000, 5));
  dir.write("short", "ab");
  Manifest layout{"y",
                  true,
                  {{0, 2, {}, {}, "text", {}, {}, ManifestItem::TableEntry, {{2, "text"}}},
                   {0, 1, {}, {}, "big", {}, {}, ManifestItem::HiddenEntry},
                   {1, 1, {}, {}, "short", {}}},
                  4};
  layout.unpacked = true;
  packManifest(dir.folder() + "layout", layout, dir.folder());
  const std::string big = wordText(kPackBlockSize + 3000, 5);
  EXPECT_TRUE(readFile(dir.path() / "layout") ==
              ArchiveBuilder()
                  .entry(packedText(text, 2), 2, static_cast<std::int32_t>(text.size()))
                  .hidden(packedText(big, 1), 1, static_cast<std::int32_t>(big.size()))
                  .entry(packedText("ab", 1), 1, 2)
                  .shared(0)
                  .stop()
                  .build());
}

}  // namespace
}  // namespace zandrop::test
