// The canonical layout, written from manifests and file lists and compared
// with archives that the test builder lays out independently.

#include "write/layout_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "base/failure.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "write/pack.h"

namespace zandrop::test {
namespace {

struct Slot {
  std::uint16_t slot;
  std::string bytes;
  std::uint16_t type;
  std::int32_t originalSize;
};

TEST(LayoutWriterTest, WritesTheTableThenTheEntriesInSlotOrder) {
  struct Case {
    std::string label;
    std::vector<Slot> slots;
  };
  const std::vector<Case> cases = {
      {"no entry", {}},
      {"one entry", {{0, "abc", 0, 3}}},
      {"empty slots before and between",
       {{2, "first", 5, 900}, {5, "", 0, 0}, {6, "x", 65535, 123456}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    Manifest manifest{"a", true, {}};
    ArchiveBuilder expected;
    std::uint16_t nextSlot = 0;
    for (const Slot& s : c.slots) {
      const std::string name = "f" + std::to_string(s.slot);
      dir.write(name, s.bytes);
      manifest.entries.push_back({s.slot, s.type, s.originalSize, {}, name, {}});
      for (; nextSlot < s.slot; ++nextSlot) expected.empty();
      expected.entry(s.bytes, s.type, s.originalSize);
      ++nextSlot;
    }
    packManifest(dir.folder() + "out", manifest, dir.folder());
    EXPECT_EQ(readFile(dir.path() / "out"), expected.stop().build());
  }
}

TEST(LayoutWriterTest, TheLastEntrySlotIs65534) {
  TempDir dir;
  dir.write("f", "payload");
  packManifest(dir.folder() + "out", {"a", true, {{65534, {}, {}, {}, "f", {}}}}, dir.folder());
  const std::string archive = readFile(dir.path() / "out");
  const std::size_t table = 4 * 65536;
  ASSERT_EQ(archive.size(), table + 10 + 7);
  EXPECT_EQ(archive.substr(0, 4), le32(0));
  EXPECT_EQ(archive.substr(4 * 65534, 4), le32(table));
  EXPECT_EQ(archive.substr(4 * 65535, 4), le32(table + 17));  // the stop slot
  EXPECT_EQ(archive.substr(table), le32(7) + le32(7) + le16(0) + "payload");

  // Slot 65535 would leave no room for the stop slot.
  OutputFile out(dir.folder() + "refused");
  try {
    LayoutWriter writer(out, 65535);
    FAIL() << "slot 65535 accepted";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::SlotLimit);
    EXPECT_NE(std::string(failure.what()).find("65534"), std::string::npos) << failure.what();
  }
}

// A large entry is copied in steps, each handed to the background write-out;
// its bytes must land in place, the replaced first byte included.
TEST(LayoutWriterTest, AnEntryCopiedInStepsKeepsEveryByteInPlace) {
  TempDir dir;
  std::string bytes(BackgroundWriteOut::kDefaultStep * 3 / 2 + 3, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 4093) % 251);
  bytes.replace(0, 12, "RIFF....WAVE");
  dir.write("big.wav", bytes);
  dir.write("after.wav", "RIFFtailWAVE");
  packManifest(dir.folder() + "out",
               {"a", false, {{0, {}, {}, {}, "big.wav", 0x52}, {1, 3, 9, {}, "after.wav", {}}}},
               dir.folder());
  bytes[0] = 'R';
  const auto size = static_cast<std::int32_t>(bytes.size());
  const std::string expected =
      ArchiveBuilder().entry(bytes, 0, size).entry("RIFFtailWAVE", 3, 9).stop().build();
  const std::string archive = readFile(dir.path() / "out");
  ASSERT_EQ(archive.size(), expected.size());
  // Too large to print: name the first byte that differs.
  const auto differs = std::mismatch(archive.begin(), archive.end(), expected.begin()).first;
  EXPECT_TRUE(differs == archive.end()) << "byte " << differs - archive.begin() << " differs";
}

// A sparse file just too large: refused before a byte of it is copied.
TEST(LayoutWriterTest, AnArchivePast2GiBIsRefusedAndNothingIsLeft) {
  TempDir dir;
  const std::string big = dir.write("big", "");
  // Table (8 bytes) + header (10) + this = 2^31: one byte over the limit.
  ASSERT_EQ(::truncate(big.c_str(), (std::int64_t{1} << 31) - 18), 0);
  const std::string output = dir.write("out.hqr", "old archive");
  try {
    packFiles(output, {big});
    FAIL() << "2 GiB archive accepted";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::SizeLimit);
  }
  EXPECT_EQ(readFile(output), "old archive");
  EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"big", "out.hqr"}));
}

}  // namespace
}  // namespace zandrop::test
