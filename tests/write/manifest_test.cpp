/*
 * Writes manifests as JSON, reads them back, and feeds the reader texts it must refuse. Accepted
 * manifests are checked field by field and, where they were written here, against their text as
 * well. Refusals go through refusalOf, which turns the failure into its message so that tables of
 * cases can compare it. One test starts from a real archive instead and follows a WAV format from
 * the extracted file through the JSON and back.
 */
#include "write/manifest.h"

#include <gtest/gtest.h>

#include "archive/archive_layout.h"
#include "base/failure.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

TEST(ManifestTest, ReadsBackWhatItWrites) {
  TempDir dir;
  // The values sit at edges: quotes in a name need escaping, 65535 is the largest 16-bit type, the
  // original size is negative, and a lead byte of 0 must still be written rather than taken for
  // unset.
  const Manifest written{
      "SOUND \"1\".VOX",
      false,
      {{0, 0, 8, 8, "SOUND \"1\".VOX_1.wav", 88}, {7, 65535, -5, 0, "b c.wav", 0}}};
  writeManifest(written, dir.folder() + "m.json");
  // The text is compared byte for byte, so key order, spacing, line breaks and the final newline
  // are all fixed here. A change to the writer's layout needs the same change in these strings.
  EXPECT_EQ(readFile(dir.path() / "m.json"),
            "{\"archive\": \"SOUND \\\"1\\\".VOX\", \"mode\": \"voice\", \"entries\": [\n"
            "  {\"slot\": 0, \"type\": 0, \"original_size\": 8, \"stored_size\": 8, "
            "\"file\": \"SOUND \\\"1\\\".VOX_1.wav\", \"lead_byte\": 88},\n"
            "  {\"slot\": 7, \"type\": 65535, \"original_size\": -5, \"stored_size\": 0, "
            "\"file\": \"b c.wav\", \"lead_byte\": 0}\n"
            "]}\n");

  const Manifest read = readManifest(dir.folder() + "m.json");
  EXPECT_EQ(read.archive, written.archive);
  EXPECT_FALSE(read.ripperMode);
  // Stops the test on a wrong count, as the checks below index the second entry.
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[1].slot, 7);
  EXPECT_EQ(read.entries[1].type, 65535);
  EXPECT_EQ(read.entries[1].originalSize, -5);
  EXPECT_EQ(read.entries[1].storedSize, 0);
  EXPECT_EQ(read.entries[1].file, "b c.wav");
  // The field is optional, and an unset one does not equal 0, so this also shows that the zero was
  // read.
  EXPECT_EQ(read.entries[1].leadByte, 0);

  // With no entries the array closes on the same line, and the reader takes the empty array as
  // valid.
  writeManifest({"e", true, {}}, dir.folder() + "empty.json");
  EXPECT_EQ(readFile(dir.path() / "empty.json"),
            "{\"archive\": \"e\", \"mode\": \"ripper\", \"entries\": []}\n");
  EXPECT_TRUE(readManifest(dir.folder() + "empty.json").entries.empty());

  // A manifest of unpacked files says so; others, as before, do not.
  Manifest unpacked{"u", true, {}, 3};
  // The 3 above is the table's slot count. It is written although there are no entries, while the
  // manifests above leave it unset and have no such key.
  unpacked.unpacked = true;
  writeManifest(unpacked, dir.folder() + "unpacked.json");
  EXPECT_EQ(readFile(dir.path() / "unpacked.json"),
            "{\"archive\": \"u\", \"mode\": \"ripper\", \"unpacked\": true, "
            "\"table_slots\": 3, \"entries\": []}\n");
  EXPECT_TRUE(readManifest(dir.folder() + "unpacked.json").unpacked);
  EXPECT_FALSE(readManifest(dir.folder() + "empty.json").unpacked);
  // An explicit false reads the same as a manifest without the key.
  EXPECT_FALSE(
      readManifest(dir.write("f.json", R"({"mode": "voice", "unpacked": false, "entries": []})"))
          .unpacked);
}

TEST(ManifestTest, OptionalFieldsStayUnset) {
  TempDir dir;
  const std::string path =
      dir.write("m.json", R"({"mode": "ripper", "entries": [{"slot": 3, "file": "x"}]})");
  const Manifest manifest = readManifest(path);
  ASSERT_EQ(manifest.entries.size(), 1u);
  // One check covers four fields: if the reader filled in a default for even one of them, the
  // whole condition would be true.
  EXPECT_EQ(manifest.entries[0].slot, 3);
  EXPECT_FALSE(manifest.entries[0].type || manifest.entries[0].originalSize ||
               manifest.entries[0].storedSize || manifest.entries[0].leadByte);
}

// The message a manifest that does not describe an archive is refused with;
// "accepted" when it is read, and a failure of another kind fails the test.
std::string refusalOf(const std::string& path) {
  try {
    readManifest(path);
  } catch (const Failure& failure) {
    // A wrong kind is recorded without ending the call, so the caller still compares the message.
    // Exceptions of other types pass through and fail the test in the framework.
    EXPECT_EQ(failure.kind(), FailureKind::BadManifest);
    return failure.what();
  }
  // Cannot be mistaken for a refusal, because the callers expect messages that begin with the
  // manifest's path.
  return "accepted";
}

// A mistyped key would otherwise be ignored, and the entry packed without
// what it says: it is refused, with the known key it is closest to.
TEST(ManifestTest, UnknownKeysAreRefusedWithTheKeyMeant) {
  struct Case {
    std::string text;
    std::string problem;  // the whole message after the manifest's path
  };
  // The suggestion covers a dropped letter, a wrong capital and a shortened word: "orig" leads to
  // "original_size". "note" is close to no key and gets none. The place depends on depth: nothing
  // for a top-level key, "manifest entry 1" for an entry's key, and a path such as
  // "entries[0].shared_with[0]" further in. The "comment" case holds a slot of -1, yet only the
  // unknown key is reported.
  const std::vector<Case> cases = {
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a"},
                                        {"slot": 1, "file": "b", "lead_bye": 0}]})",
       R"(manifest entry 1: unknown key "lead_bye" (did you mean "lead_byte"?))"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "typ": 3}]})",
       R"(manifest entry 0: unknown key "typ" (did you mean "type"?))"},
      {R"({"mode": "voice", "entries": [{"Slot": 0, "file": "a"}]})",
       R"(manifest entry 0: unknown key "Slot" (did you mean "slot"?))"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "orig": 3}]})",
       R"(manifest entry 0: unknown key "orig" (did you mean "original_size"?))"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "note": "me"}]})",
       R"(manifest entry 0: unknown key "note")"},
      {R"({"mode": "voice", "table_slot": 2, "entries": []})",
       R"(unknown key "table_slot" (did you mean "table_slots"?))"},
      {R"({"mode": "voice", "table_slots": 3, "entries": [{"slot": 0, "file": "a",
           "shared_with": [{"slot": 1, "fil": "b"}]}]})",
       R"(entries[0].shared_with[0]: unknown key "fil" (did you mean "file"?))"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "x\"y": 1}]})",
       R"(manifest entry 0: unknown key "x\"y")"},
      {R"({"mod": "voice", "entries": []})", R"(unknown key "mod" (did you mean "mode"?))"},
      {R"({"mode": "voice", "entries": [], "comment": [{"slot": -1}]})",
       R"(unknown key "comment")"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "wav_format": {"encoding": 1,
           "channels": 1, "sample_rat": 8000, "bits_per_sample": 8}}]})",
       R"(entries[0].wav_format: unknown key "sample_rat" (did you mean "sample_rate"?))"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = dir.write("m.json", c.text);
    // The whole message must match, so an unwanted suggestion fails as surely as an absent one.
    EXPECT_EQ(refusalOf(path), path + ": " + c.problem);
  }
}

TEST(ManifestTest, RefusesWhatDoesNotDescribeAnArchive) {
  struct Case {
    std::string text;
    std::string problem;
  };
  // Several cases sit one step past a limit: slot 65535, lead byte 256, and original size
  // 2147483648, where a signed 32-bit number ends at 2147483647. A table's last slot holds no
  // entry, so with 3 slots an entry may use 0 or 1 and slot 2 is refused; the largest table, 65536
  // slots, likewise ends its entries at 65534. The last case nests 100,000 arrays under an unknown
  // key and must be stopped by the depth limit, which a recursive reader needs to keep its stack
  // from running out.
  const std::vector<Case> cases = {
      {"", "not JSON"},
      {R"({"mode": "voice", "entries": [)", "not JSON"},
      {R"([])", "not a JSON object"},
      {R"({"entries": []})", "\"mode\" is missing"},
      {R"({"mode": "loud", "entries": []})", "\"mode\" must be \"voice\" or \"ripper\""},
      {R"({"mode": "voice", "unpacked": 1, "entries": []})", "\"unpacked\" must be true or false"},
      {R"({"mode": "voice", "unpacked": "true", "entries": []})",
       "\"unpacked\" must be true or false"},
      {R"({"mode": "voice"})", "\"entries\" is missing"},
      {R"({"mode": "voice", "entries": {}})", "\"entries\" must be an array"},
      {R"({"mode": "voice", "entries": [3]})", "entries[0] is not an object"},
      {R"({"mode": "voice", "entries": [{"file": "a"}]})", "entries[0]: \"slot\" is missing"},
      {R"({"mode": "voice", "entries": [{"slot": 0}]})", "entries[0]: \"file\" is missing"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": ""}]})",
       "\"file\" must be a file name"},
      {R"({"mode": "voice", "entries": [{"slot": 65535, "file": "a"}]})",
       "\"slot\" must be a whole number from 0 to 65534"},
      {R"({"mode": "voice", "entries": [{"slot": 1.5, "file": "a"}]})",
       "\"slot\" must be a whole number"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "lead_byte": 256}]})",
       "\"lead_byte\" must be a whole number from 0 to 255"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "original_size": 2147483648}]})",
       "\"original_size\" must be"},
      {R"({"mode": "voice", "entries": [{"slot": 2, "file": "a"}, {"slot": 2, "file": "b"}]})",
       "entries[1]: slot 2 does not come after slot 2"},
      {R"({"mode": "ripper", "entries": [{"slot": 0, "file": "a", "lead_byte": 1}]})",
       "\"lead_byte\" belongs to voice manifests only"},
      {R"({"mode": "voice", "entries": [{"hidden_after_slot": 0, "file": "a"}]})",
       "entries[0]: \"hidden_after_slot\" belongs to a manifest with \"table_slots\""},
      {R"({"mode": "voice", "entries": [{"bytes": "00"}]})",
       "entries[0]: \"bytes\" belongs to a manifest with \"table_slots\""},
      {R"({"mode": "voice", "table_slots": 0, "entries": []})",
       "\"table_slots\" must be a whole number from 1 to 65536"},
      {R"({"mode": "voice", "table_slots": 3, "entries": [{"slot": 2, "file": "a"}]})",
       "entries[0]: slot 2 is not an entry slot of a table of 3 slots"},
      {R"({"mode": "voice", "table_slots": 3, "entries": [{"slot": 1, "file": "a",
           "shared_with": [{"slot": 1, "file": "b"}]}]})",
       "entries[0]: slot 1 is given twice"},
      {R"({"mode": "voice", "table_slots": 3,
           "entries": [{"hidden_after_slot": 0, "slot": 1, "file": "a"}]})",
       "entries[0]: a hidden entry has no slot of its own"},
      {R"({"mode": "voice", "table_slots": 1, "entries": [{"bytes": "0g"}]})",
       "entries[0]: \"bytes\" must be bytes in hexadecimal"},
      {R"({"mode": "voice", "table_slots": 1, "entries": [{"bytes": "00", "bytes_file": "x"}]})",
       "entries[0]: give either \"bytes\" or \"bytes_file\""},
      {R"({"mode": "voice", "table_slots": 1, "entries": [{"bytes": "00", "type": 1}]})",
       "entries[0]: \"type\" does not belong with bytes of no entry"},
      {R"({"mode": "voice", "table_slots": 2, "entries": [{"slot": 0, "file": "a", "xxh3": "12"}]})",
       "entries[0]: \"xxh3\" must be 16 hexadecimal digits"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "wav_format": 1}]})",
       "entries[0].wav_format is not an object"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "wav_format":
           {"encoding": 1, "channels": 1, "sample_rate": 8000}}]})",
       "entries[0].wav_format: \"bits_per_sample\" is missing"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "wav_format":
           {"encoding": 1, "channels": 65536, "sample_rate": 8000, "bits_per_sample": 8}}]})",
       "entries[0].wav_format: \"channels\" must be a whole number from 0 to 65535"},
      {R"({"mode": "ripper", "entries": [{"slot": 0, "file": "a", "wav_format":
           {"encoding": 1, "channels": 1, "sample_rate": 8000, "bits_per_sample": 8}}]})",
       "\"wav_format\" belongs to voice manifests only"},
      {R"({"mode": "voice", "entries": [{"slot": 0, "file": "a", "x": )" +
           std::string(100000, '[') + std::string(100000, ']') + "}]}",
       "nests deeper than"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = dir.write("m.json", c.text);
    const std::string message = refusalOf(path);
    EXPECT_TRUE(message.starts_with(path + ": ")) << message;
    // Only a part of the message is looked for, since some cases leave out the place or the end of
    // the range.
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
  }
}

// pack --manifest builds a new archive from the folder alone, so the format
// an edited take must keep is recorded for each voice file that is a WAV file.
TEST(ManifestTest, RecordsTheWavFormatOfEachVoiceFile) {
  TempDir dir;
  const std::string wav = makeWav({1, 2, 3}, 22050);
  // The first entry is stored with its first byte replaced, so the WAV header is whole only in the
  // extracted file that each case writes.
  const std::string path =
      dir.write("v.vox", ArchiveBuilder().entry(asStored(wav), 0).entry("XIFF", 0).stop().build());
  Archive archive = openArchive(path);
  const std::vector<ListedEntry> rows = listEntries(archive);
  // A format is recorded only when both conditions hold: the file is a real WAV file, which the
  // bare "RIFF" of row 1 is not, and the mode is voice, which the third case turns off for the
  // same good file.
  const struct {
    std::size_t row;
    std::string file;  // as extracted
    bool ripperMode;
    bool recorded;
  } cases[] = {{0, wav, false, true}, {1, "RIFF", false, false}, {0, wav, true, false}};
  Manifest manifest{"v.vox", false, {}};
  for (const auto& c : cases) {
    // File names count from 1 while rows count from 0, so row 0 becomes v.vox_1. The third case
    // writes that file again with the same bytes.
    const ManifestEntry entry = describeExtractedEntry(
        archive, rows[c.row], dir.write("v.vox_" + std::to_string(c.row + 1), c.file),
        c.ripperMode);
    EXPECT_EQ(entry.wavFormat.has_value(), c.recorded) << c.row << c.ripperMode;
    // The ripper case stays out: this is a voice manifest, and row 0 a second time would repeat
    // its slot, which the reader refuses.
    if (!c.ripperMode) manifest.entries.push_back(entry);
  }
  writeManifest(manifest, dir.folder() + "m.json");
  // Searches for a part only, so the entry's other keys are left open. The two closing braces
  // still require wav_format to be the entry's last key.
  EXPECT_NE(readFile(dir.path() / "m.json")
                .find(", \"wav_format\": {\"encoding\": 1, \"channels\": 1, \"sample_rate\": "
                      "22050, \"bits_per_sample\": 16}}"),
            std::string::npos);
  const Manifest read = readManifest(dir.folder() + "m.json");
  ASSERT_EQ(read.entries.size(), 2u);
  // Must come before the dereference below, which is undefined for an empty optional.
  ASSERT_TRUE(read.entries[0].wavFormat);
  const WavFormat& format = *read.entries[0].wavFormat;
  EXPECT_EQ(describeWavFormat(format), "22,050 Hz mono 16-bit PCM");
  // An entry without a format stays without one after the round trip, rather than coming back with
  // zeros.
  EXPECT_FALSE(read.entries[1].wavFormat);
}

TEST(ManifestTest, NamesThatAreNotUtf8AreRefused) {
  // JSON text is UTF-8, so a name has to be valid UTF-8 to be written into a manifest. An accented
  // letter passes.
  EXPECT_NO_THROW(checkManifestName("voix é.vox.wav"));
  // The byte 0xFF occurs nowhere in valid UTF-8. The dot after it also ends the hex escape, which
  // would otherwise take in any hex digit that followed.
  EXPECT_THROW(checkManifestName("bad\xff.vox"), Failure);
}

}  // namespace
}  // namespace zandrop::test
