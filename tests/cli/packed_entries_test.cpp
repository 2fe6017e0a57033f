// zandrop-cli on archives whose entries are packed (types 1 and 2).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"
#include "write/entry_packer.h"

namespace zandrop::test {
namespace {

std::string packedText(const std::string& original, std::uint16_t type) {
  std::vector<std::byte> bytes(original.size());
  std::memcpy(bytes.data(), original.data(), original.size());
  const std::vector<std::byte> packed = packBytes(bytes, type);
  return {reinterpret_cast<const char*>(packed.data()), packed.size()};
}

const std::string kFirst = "WIFF....WAVE" + std::string(300, 'a') + "the end";
const std::string kSecond = std::string(1000, '\x07') + "xyz";

// Slots 0 and 1 packed as types 1 and 2, slot 2 stored, slot 3 of a type
// that is kept as it is.
std::string packedArchive() {
  return ArchiveBuilder()
      .entry(packedText(kFirst, 1), 1, static_cast<std::int32_t>(kFirst.size()))
      .entry(packedText(kSecond, 2), 2, static_cast<std::int32_t>(kSecond.size()))
      .entry("XIFFstored", 0, 10)
      .entry("other", 3, 99)
      .stop()
      .build();
}

class PackedEntriesTest : public ::testing::Test {
 protected:
  CliResult extract(const std::string& archive, std::vector<std::string> more) {
    std::vector<std::string> args = {"extract", archive, "-o", out_.path().string()};
    args.insert(args.end(), more.begin(), more.end());
    return runCli(args, scratch_);
  }

  TempDir scratch_;
  TempDir data_;
  TempDir out_;
};

TEST_F(PackedEntriesTest, UnpackWritesTheOriginalBytesOfPackedEntriesOnly) {
  const std::string archive = data_.write("GAME.HQR", packedArchive());
  const CliResult ripper = extract(archive, {"--unpack", "--ext", ".bin"});
  EXPECT_EQ(ripper.exitCode, 0) << ripper.err;
  EXPECT_EQ(readFile(out_.path() / "GAME.HQR_1.bin"), kFirst);
  EXPECT_EQ(readFile(out_.path() / "GAME.HQR_2.bin"), kSecond);
  EXPECT_EQ(readFile(out_.path() / "GAME.HQR_3.bin"), "XIFFstored");
  EXPECT_EQ(readFile(out_.path() / "GAME.HQR_4.bin"), "other");

  // Voice mode writes its "R" over the first original byte.
  const CliResult voice = extract(archive, {"--unpack", "--mode", "voice", "--rows", "0"});
  EXPECT_EQ(voice.exitCode, 0) << voice.err;
  EXPECT_EQ(readFile(out_.path() / "GAME.HQR_0.wav"), "R" + kFirst.substr(1));

  // Without --unpack the stored bytes are written, as always.
  EXPECT_EQ(extract(archive, {"--ext", ".raw", "--rows", "0"}).exitCode, 0);
  EXPECT_EQ(readFile(out_.path() / "GAME.HQR_0.raw"), packedText(kFirst, 1));
}

TEST_F(PackedEntriesTest, ADamagedEntryFailsAndLeavesNoFile) {
  // Slot 1's stream ends before its original bytes do.
  const std::string archive = data_.write("BAD.HQR", ArchiveBuilder()
                                                         .entry(packedText(kFirst, 1), 1, 319)
                                                         .entry(packedText(kSecond, 2), 2, 5000)
                                                         .entry(packedText(kFirst, 2), 2, 319)
                                                         .stop()
                                                         .build());
  const CliResult all = extract(archive, {"--unpack"});
  EXPECT_EQ(all.exitCode, 1);
  EXPECT_NE(all.err.find("Cannot unpack entry 2: its packed bytes end after 1,003 of its "
                         "5,000 original bytes"),
            std::string::npos)
      << all.err;
  EXPECT_EQ(listFolder(out_.path()), (std::vector<std::string>{"BAD.HQR_1.___"}));

  // Selected rows go on with the next row.
  const CliResult rows = extract(archive, {"--unpack", "--rows", "1-2"});
  EXPECT_EQ(rows.exitCode, 1);
  EXPECT_NE(rows.err.find("Cannot unpack entry 1"), std::string::npos) << rows.err;
  EXPECT_EQ(readFile(out_.path() / "BAD.HQR_2.___"), kFirst);
  // The failed row left the file of the run before as it was.
  EXPECT_EQ(readFile(out_.path() / "BAD.HQR_1.___"), kFirst);
}

// Unpacked with a manifest, then packed again: every entry keeps its type and
// original size and holds the same bytes, its packed bytes made anew.
TEST_F(PackedEntriesTest, AnUnpackedManifestPacksEachEntryAgainInItsType) {
  for (const char* mode : {"ripper", "voice"}) {
    SCOPED_TRACE(mode);
    TempDir out;
    const std::string archive = data_.write("GAME.HQR", packedArchive());
    const CliResult extracted = runCli(
        {"extract", archive, "-o", out.path().string(), "--mode", mode, "--unpack", "--manifest"},
        scratch_);
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    EXPECT_NE(readFile(out.path() / "GAME.HQR.json").find("\"unpacked\": true"), std::string::npos);
    const std::string repacked = data_.folder() + "REPACKED.HQR";
    const CliResult packed =
        runCli({"pack", repacked, "--manifest", (out.path() / "GAME.HQR.json").string()}, scratch_);
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(runCli({"list", repacked}, scratch_).out, runCli({"list", archive}, scratch_).out);

    TempDir again;
    ASSERT_EQ(runCli({"extract", repacked, "-o", again.path().string(), "--mode", mode, "--unpack"},
                     scratch_)
                  .exitCode,
              0);
    const std::string suffix = std::string(mode) == "voice" ? ".wav" : ".___";
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(readFile(again.path() / ("REPACKED.HQR_" + std::to_string(n) + suffix)),
                readFile(out.path() / ("GAME.HQR_" + std::to_string(n) + suffix)))
          << n;
  }
}

}  // namespace
}  // namespace zandrop::test
