// zandrop-cli pack, replace and extract --manifest, end to end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <span>

#include "archive/archive.h"
#include "cli/run_cli.h"
#include "support/archive_builder.h"
#include "support/packed_text.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"
#include "write/entry_packer.h"
#include "write/replace.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

// Each test gets three fresh folders. The captures have one of their own, so that a listing of
// data_ or out_ shows just what the test and the program put there.
class WriteCommandsTest : public ::testing::Test {
 protected:
  // Runs zandrop-cli and expects it to succeed silently.
  void expectSuccess(const std::vector<std::string>& args) {
    // Standard error must be empty as well, so a run that ends with 0 but prints a message fails
    // the check.
    const CliResult result = runCli(args, scratch_);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }

  TempDir scratch_;  // stdout and stderr captures
  TempDir data_;     // archives
  TempDir out_;      // extracted files and manifests
};

// Canonical, with an empty slot, headers that differ from the file sizes,
// lead bytes other than "R" and an empty entry (ripper mode only).
std::string canonicalArchive(bool withEmptyEntry) {
  // Slots 0, 2 and 3 hold entries and slot 1 is empty. Rows count the entries alone, so rows 0, 1
  // and 2 are slots 0, 2 and 3, a difference that the tests below depend on.
  ArchiveBuilder builder;
  builder.entry("\x01IFFone!WAVE", 0, 12)
      .empty()
      .entry("XIFFtwo!WAVE", 4, 1000)
      .entry("WIFF3333WAVE", 65535, 12);
  if (withEmptyEntry) builder.entry("", 2, 0);
  return builder.stop().build();
}

TEST_F(WriteCommandsTest, ExtractWithManifestThenPackGivesTheArchiveBack) {
  struct Case {
    std::string name;
    std::string archive;
    std::vector<std::string> extractOptions;
  };
  // The last case selects all three entries by row. Its manifest records no table size, unlike
  // that of a whole archive, so pack must arrive at the same table from the slots alone.
  const std::vector<Case> cases = {
      {"VOICE.VOX", canonicalArchive(false), {}},
      {"DATA.HQR", canonicalArchive(true), {"--ext", ".bin"}},
      {"Voice.vox", canonicalArchive(false), {"--rows", "0-2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir out;
    const std::string archive = data_.write(c.name, c.archive);
    std::vector<std::string> args{"extract", archive, "-o", out.path().string(), "--manifest"};
    args.insert(args.end(), c.extractOptions.begin(), c.extractOptions.end());
    expectSuccess(args);
    // The manifest is named after the archive and lies beside the extracted files, which it lists
    // by bare name; pack finds them from there.
    const std::string manifest = (out.path() / (c.name + ".json")).string();
    const std::string packed = (data_.path() / "packed").string();
    expectSuccess({"pack", packed, "--manifest", manifest});
    // Compared with == inside EXPECT_TRUE, so that a failure does not print two binary archives.
    EXPECT_TRUE(readFile(packed) == c.archive);
  }
}

// A whole archive is recorded with its table size; selected rows without.
TEST_F(WriteCommandsTest, ManifestListsEachFileWrittenInOrder) {
  const std::string archive = data_.write("VOICE.VOX", canonicalArchive(false));
  expectSuccess({"extract", archive, "-o", out_.path().string(), "--manifest"});
  // Slots count from 0 and file names from 1, so slot 2 is in VOICE.VOX_3.wav. The lead byte is
  // the first stored byte, which voice mode overwrites with "R": 1, then 88 for "X" and 87 for
  // "W". The table size of 5 is the four slots and the end mark. Slot 2 shows that the header's
  // 1000 is recorded beside the 12 bytes really stored.
  EXPECT_EQ(
      readFile(out_.path() / "VOICE.VOX.json"),
      "{\"archive\": \"VOICE.VOX\", \"mode\": \"voice\", \"table_slots\": 5, \"entries\": [\n"
      "  {\"slot\": 0, \"type\": 0, \"original_size\": 12, \"stored_size\": 12, \"file\": "
      "\"VOICE.VOX_1.wav\", \"lead_byte\": 1, \"xxh3\": \"db7277cea18e5fe3\"},\n"
      "  {\"slot\": 2, \"type\": 4, \"original_size\": 1000, \"stored_size\": 12, \"file\": "
      "\"VOICE.VOX_3.wav\", \"lead_byte\": 88, \"xxh3\": \"dd0c5b2e854147ea\"},\n"
      "  {\"slot\": 3, \"type\": 65535, \"original_size\": 12, \"stored_size\": 12, \"file\": "
      "\"VOICE.VOX_4.wav\", \"lead_byte\": 87, \"xxh3\": \"904dc01a06d5c581\"}\n"
      "]}\n");

  // Row 1 is slot 2, because the empty slot 1 has no row.
  expectSuccess({"extract", archive, "-o", out_.path().string(), "--manifest", "--mode", "ripper",
                 "--rows", "1"});
  // With selected rows the file is numbered by its row, here 1, and not by slot + 1. Ripper mode
  // leaves the first byte alone, so there is no lead byte to record. The hash also differs from
  // the one above for the same entry, whose voice file starts with another byte.
  EXPECT_EQ(readFile(out_.path() / "VOICE.VOX.json"),
            "{\"archive\": \"VOICE.VOX\", \"mode\": \"ripper\", \"entries\": [\n"
            "  {\"slot\": 2, \"type\": 4, \"original_size\": 1000, \"stored_size\": 12, \"file\": "
            "\"VOICE.VOX_1.___\", \"xxh3\": \"edd2404b03c4465a\"}\n"
            "]}\n");
}

// The voice workflow: extract, edit one WAV, pack. The edited entry gets
// type 0's sizes from its new file, the others stay as they were.
TEST_F(WriteCommandsTest, AnEditedFileIsPackedWithItsNewSize) {
  const std::string archive = data_.write("VOICE.VOX", canonicalArchive(false));
  expectSuccess({"extract", archive, "-o", out_.path().string(), "--manifest"});
  // Six bytes are appended to the 12 of slot 0, which makes 18, and one byte to slot 2, which
  // makes 13.
  std::ofstream(out_.path() / "VOICE.VOX_1.wav", std::ios::binary | std::ios::app) << "longer";
  std::ofstream(out_.path() / "VOICE.VOX_3.wav", std::ios::binary | std::ios::app) << "!";
  const std::string packed = (data_.path() / "NEW.VOX").string();
  expectSuccess({"pack", packed, "--manifest", (out_.path() / "VOICE.VOX.json").string()});
  // Slot 0 is of type 0, so its original size follows the file to 18. Slot 2 is of type 4 and
  // keeps its 1000 although it grew. The WAV files all start with "R"; the lead bytes from the
  // manifest bring back "\x01", "X" and "W".
  EXPECT_EQ(readFile(packed), ArchiveBuilder()
                                  .entry("\x01IFFone!WAVElonger", 0, 18)
                                  .empty()
                                  .entry("XIFFtwo!WAVE!", 4, 1000)  // not type 0: kept
                                  .entry("WIFF3333WAVE", 65535, 12)
                                  .stop()
                                  .build());
}

TEST_F(WriteCommandsTest, AFailedExtractionWritesNoManifest) {
  // The second entry's header claims 999 stored bytes where the archive has only five, so it
  // cannot be extracted, while the entry before it can.
  const std::string archive = data_.write(
      "BAD.VOX", ArchiveBuilder().entry("XIFFa").entryWithStoredSize("XIFFb", 999).stop().build());
  // Runs once for the whole archive and once for selected rows, since the two number their files
  // differently: the first entry is BAD.VOX_1.wav in one and BAD.VOX_0.wav in the other.
  for (const std::vector<std::string>& rows : {std::vector<std::string>{}, {"--rows", "0-1"}}) {
    TempDir out;
    std::vector<std::string> args{"extract", archive, "-o", out.path().string(), "--manifest"};
    args.insert(args.end(), rows.begin(), rows.end());
    EXPECT_EQ(runCli(args, scratch_).exitCode, 1);
    const std::string goodFile = rows.empty() ? "BAD.VOX_1.wav" : "BAD.VOX_0.wav";
    // The file extracted before the failure stays. A manifest would show up here as a second name,
    // and so would a partial file of the damaged entry.
    EXPECT_EQ(listFolder(out.path()), std::vector<std::string>{goodFile});
  }
}

TEST_F(WriteCommandsTest, PackPutsFilesUnchangedIntoSlotsInOrder) {
  const std::string a = data_.write("a.wav", "RIFFa");
  const std::string dash = data_.write("-dash", "x");
  const std::string output = (data_.path() / "out.vox").string();
  // The "--" itself takes no slot: two files go in and two entries come out.
  expectSuccess({"pack", output, a, "--", dash});
  // Both entries are of type 0 and hold the exact bytes of their files. Plain pack asks for no WAV
  // file, so the one-byte "x" is accepted, and the "R" of the first file is kept.
  EXPECT_EQ(readFile(output), ArchiveBuilder().entry("RIFFa", 0).entry("x", 0).stop().build());
}

// Every failure leaves an existing output as it was and no file beside it.
TEST_F(WriteCommandsTest, PackFailuresGiveTheirExitCodeAndWriteNothing) {
  // Serves twice: as a valid file to pack, and as a manifest that is not JSON.
  const std::string good = data_.write("good", "good");
  const std::string manifest =
      data_.write("m.json", R"({"mode": "ripper", "entries": [{"slot": 0, "file": "good"}]})");
  const std::string unordered = data_.write(
      "unordered.json",
      R"({"mode": "ripper", "entries": [{"slot": 1, "file": "good"}, {"slot": 0, "file": "good"}]})");
  // Starts with "RIFF" like a WAV file, but bytes 8 to 11 are "AVI " where a WAV file has "WAVE",
  // so a check of the first four bytes alone would let it pass.
  const std::string avi = data_.write("clip.avi", "RIFFclipAVI ");
  const std::string voice = data_.write(
      "voice.json",
      R"({"mode": "voice", "entries": [{"slot": 0, "file": "clip.avi", "lead_byte": 1}]})");
  const std::string typo = data_.write(
      "typo.json", R"({"mode": "voice", "entries": [{"slot": 0, "file": "good", "lead_bye": 0}]})");
  // Written beforehand so that each case can show that a failed pack leaves an existing output
  // untouched.
  const std::string output = data_.write("out.hqr", "the old archive");
  struct Case {
    std::string label;
    std::vector<std::string> args;
    int exitCode;
    std::string errorContains;
  };
  // Exit code 2 stands for a command line or manifest that cannot be used, and 1 for a listed file
  // that cannot be packed.
  const std::vector<Case> cases = {
      {"no file", {"pack", output}, 2, "pack needs the files"},
      {"files and a manifest", {"pack", output, good, "--manifest", manifest}, 2, "not both"},
      {"missing file",
       {"pack", output, good, good + ".missing"},
       1,
       "Cannot open file " + good + ".missing (" + missingFileReason() + ")\n"},
      {"manifest that is no JSON", {"pack", output, "--manifest", good}, 2, good + ": not JSON"},
      {"slots that do not increase",
       {"pack", output, "--manifest", unordered},
       2,
       "slots must increase"},
      {"missing manifest", {"pack", output, "--manifest", good + ".json"}, 2, "Cannot open file"},
      {"voice manifest listing a file that is not a WAV file",
       {"pack", output, "--manifest", voice},
       1,
       "zandrop-cli: " + avi + " is not a WAV file\n"},
      {"mistyped key",
       {"pack", output, "--manifest", typo},
       2,
       "zandrop-cli: " + typo +
           R"(: manifest entry 0: unknown key "lead_bye" (did you mean "lead_byte"?))"
           "\n"},
  };
  // Taken once all inputs and the old output exist, so a temporary file left by a case makes the
  // listings differ.
  const std::vector<std::string> files = listFolder(data_.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CliResult result = runCli(c.args, scratch_);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.err.find(c.errorContains), std::string::npos) << result.err;
    EXPECT_EQ(readFile(output), "the old archive");
    EXPECT_EQ(listFolder(data_.path()), files);
  }
}

TEST_F(WriteCommandsTest, ReplaceRewritesTheArchiveOrRefusesWithItsExitCode) {
  const std::string archive = data_.write("VOICE.VOX", canonicalArchive(false));
  // Twelve bytes with "RIFF" and "WAVE" in their places are enough to count as a WAV file here.
  const std::string wav = data_.write("new.wav", "RIFFnew!WAVE");
  const std::string text = data_.write("notes.txt", "notes");
  const std::string avi = data_.write("clip.avi", "RIFFclipAVI ");
  struct Case {
    std::string label;
    std::vector<std::string> args;
    int exitCode;
    std::string error;
  };
  // As with pack, 2 is for a wrong command line and 1 for a file that is refused or cannot be
  // opened. The first case asks for row 3, one past the last: the archive fills slots up to 3, but
  // the empty one has no row.
  const std::vector<Case> cases = {
      {"row out of range",
       {"replace", archive, "--row", "3", wav},
       2,
       "zandrop-cli: row 3 does not exist: " + archive + " has 3 rows, numbered from 0\n"},
      {"not a WAV file",
       {"replace", archive, "--row", "0", text},
       1,
       "zandrop-cli: " + text + " is not a WAV file\n"},
      {"RIFF, but not WAVE",
       {"replace", archive, "--row", "0", avi},
       1,
       "zandrop-cli: " + avi + " is not a WAV file\n"},
      {"missing file",
       {"replace", archive, "--row", "0", wav + "x"},
       1,
       "zandrop-cli: Cannot open file " + wav + "x (" + missingFileReason() + ")\n"},
      {"no row",
       {"replace", archive},
       2,
       "zandrop-cli: replace needs at least one --row N FILE, or --manifest MANIFEST\n"},
      {"a file without its row",
       {"replace", archive, wav},
       2,
       "zandrop-cli: " + wav + " needs a --row N before it\n"},
      {"a second file without its row",
       {"replace", archive, "--row", "0", wav, text},
       2,
       "zandrop-cli: " + text + " needs a --row N before it\n"},
      {"row given twice",
       {"replace", archive, "--row", "1", wav, "--row", "1", wav},
       2,
       "zandrop-cli: row 1 is given twice\n"},
  };
  const std::vector<std::string> files = listFolder(data_.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CliResult result = runCli(c.args, scratch_);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // Only the start is compared, so a hint printed after the message does not matter.
    EXPECT_TRUE(result.err.starts_with(c.error)) << result.err;
    // The cases share one archive, so each must leave it intact for the next as well.
    EXPECT_EQ(readFile(archive), canonicalArchive(false));
    EXPECT_EQ(listFolder(data_.path()), files);
  }
  {
    // Keeps the archive open while replace runs, which must then refuse it. The block ends the
    // life of held before the replacements below, which have to succeed on the same file.
    Archive held = openArchive(archive);
    const CliResult result = runCli({"replace", archive, "--row", "0", wav}, scratch_);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "zandrop-cli: Cannot open file " + archive + " (in use by another program)\n");
  }

  // The rows are given in descending order, which is allowed. Row 2 is slot 3 and row 0 is slot 0.
  expectSuccess({"replace", archive, "--row", "2", wav, "--row", "0", wav});
  // Each new entry is of type 0, whatever the old one was: slot 3 had type 65535. The "R" of the
  // new file gives way to the first byte of the old entry, "\x01" in slot 0 and "W" in slot 3.
  EXPECT_EQ(readFile(archive), ArchiveBuilder()
                                   .entry("\x01IFFnew!WAVE", 0)
                                   .empty()
                                   .entry("XIFFtwo!WAVE", 4, 1000)
                                   .entry("WIFFnew!WAVE", 0)
                                   .stop()
                                   .build());
  // Ripper mode takes the text file that voice mode refused above and puts it in unchanged,
  // without the old lead byte "X". Row 1 is slot 2, which also turns from type 4 into type 0.
  expectSuccess({"replace", archive, "--row", "1", text, "--mode", "ripper"});
  EXPECT_EQ(readFile(archive), ArchiveBuilder()
                                   .entry("\x01IFFnew!WAVE", 0)
                                   .empty()
                                   .entry("notes", 0)
                                   .entry("WIFFnew!WAVE", 0)
                                   .stop()
                                   .build());
}

// Another user's folder: replace names the folder it cannot write the new
// archive into, and the archive stays as it was.
TEST_F(WriteCommandsTest, ReplaceInAFolderTheUserCannotWriteNamesIt) {
#ifdef _WIN32
  GTEST_SKIP() << "folders have no permission bits here";
#endif
  const std::string archive = data_.write("DATA.HQR", canonicalArchive(true));
  const std::string file = out_.write("new", "new");
  // Another user must reach the program, the archive, the file and the captures.
  for (const fs::path& folder : {scratch_.path(), out_.path()})
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
  // Others may list and enter this folder but are not given the right to write. The archive can
  // thus be read, and the step that fails is creating the new archive beside it.
  fs::permissions(data_.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  fs::permissions(archive, fs::perms::others_read, fs::perm_options::add);

  const CliResult result = runCliAsNobody({"replace", archive, "--row", "0", file}, scratch_);
  // The helper gives -1 when it could not change the user or start the program, which says nothing
  // about replace.
  if (result.exitCode == -1) GTEST_SKIP() << "cannot run zandrop-cli as another user here";
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "zandrop-cli: Cannot create a file in " + data_.path().string() +
                            " (Permission denied): the new archive is written beside the old "
                            "one.\n");
  EXPECT_EQ(readFile(archive), canonicalArchive(true));
  // The archive alone is left, so the attempt put no temporary file beside it.
  EXPECT_EQ(listFolder(data_.path()), std::vector<std::string>{"DATA.HQR"});
}

TEST_F(WriteCommandsTest, HelpShowsTheWritingCommands) {
  // The help asked for on pack also lists the usage of replace, so one run is enough for all the
  // lines.
  const CliResult help = runCli({"pack", "--help"}, scratch_);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* usage :
       {"zandrop-cli pack OUTPUT FILE...", "zandrop-cli pack OUTPUT --manifest MANIFEST",
        "zandrop-cli replace ARCHIVE --row N FILE", "[--manifest]", "[--any-format]",
        "zandrop-cli replace ARCHIVE --manifest MANIFEST [--dry-run] [--force]"})
    EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
}

// A take recorded in another format than its entry's would play wrong: replace
// and pack --manifest refuse it, naming both formats, unless --any-format.
TEST_F(WriteCommandsTest, ATakeInAnotherFormatIsRefusedUnlessAnyFormat) {
  // The line and the take share these 64 samples and differ only in their rate, 22,050 or 44,100
  // Hz. Both files are therefore equally long, which the size check at the end relies on.
  const std::vector<std::int16_t> samples(64, 100);
  const std::string line = asStored(makeWav(samples, 22050));
  const std::string voices = ArchiveBuilder()
                                 .entry(line, 0)
                                 .hidden(asStored(makeWav({1, 2}, 22050)))
                                 .entry("XIFF, no WAVE", 0)
                                 .stop()
                                 .build();
  const std::string archive = data_.write("voices.vox", voices);
  const std::string take = data_.write("take.wav", makeWav(samples, 44100));
  // The message names an entry by its ID, which counts from 1, while --row counts from 0: row 0 is
  // ID 1.
  const auto refusal = [](const std::string& file, const std::string& id) {
    return "zandrop-cli: " + file + " is 44,100 Hz mono 16-bit PCM; ID " + id +
           " is 22,050 Hz mono 16-bit PCM: the game would play it wrong (--any-format puts it "
           "back anyway)\n";
  };

  const CliResult refused = runCli({"replace", archive, "--row", "0", take}, scratch_);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, refusal(take, "1"));
  EXPECT_EQ(readFile(archive), voices);
  EXPECT_EQ(listFolder(data_.path()), (std::vector<std::string>{"take.wav", "voices.vox"}));

  // pack --manifest compares an edited file with the format the manifest
  // recorded; the folder alone says nothing of the archive.
  expectSuccess({"extract", archive, "-o", out_.folder(), "--manifest"});
  const std::string manifest = out_.folder() + "voices.vox.json";
  const std::string packed = data_.folder() + "packed.vox";
  // Puts the take in place of one extracted file, expects pack to refuse it, and then restores the
  // file. Without the restoring, the second call would find two files in the wrong format and the
  // message would not be the one expected.
  const auto packRefusal = [&](const std::string& edited, const std::string& id) {
    const std::string original = readFile(out_.path() / edited);
    out_.write(edited, makeWav(samples, 44100));
    const CliResult result = runCli({"pack", packed, "--manifest", manifest}, scratch_);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, refusal(out_.folder() + edited, id));
    // Both calls name the same output, which did not exist before, so a refused pack must not
    // create it.
    EXPECT_FALSE(fs::exists(packed));
    out_.write(edited, original);
  };
  packRefusal("voices.vox_1.wav", "1");
  // The hidden entry has a file and an ID of its own, 1_1, and its format is compared in the same
  // way.
  packRefusal("voices.vox_1_1.wav", "1_1");

  // --any-format puts the take back; an entry that is no WAV file has no
  // format to compare.
  expectSuccess({"replace", archive, "--row", "0", take, "--any-format"});
  EXPECT_NE(readFile(archive), voices);
  // Row 1 is the entry "XIFF, no WAVE", as the hidden entry takes up no row. The take goes in
  // without --any-format.
  expectSuccess({"replace", archive, "--row", "1", take});
  out_.write("voices.vox_1.wav", makeWav(samples, 44100));
  // Packs from the folder and the manifest of the first extraction, so the replacements made in
  // the archive since then play no part.
  expectSuccess({"pack", packed, "--manifest", manifest, "--any-format"});
  // The take is as long as the line it replaces, so the sizes agree although the contents do not.
  EXPECT_EQ(readFile(packed).size(), voices.size());
}

// pack --compress stores each file in its smallest form; replace --compress
// packs a packed row's new file again in its type; a manifest of unpacked
// files is packed again.
TEST_F(WriteCommandsTest, CompressedEntriesAreWrittenPacked) {
  const std::string text = wordText(3000);
  const std::string edited = wordText(2500, 8);
  // The expected type comes from the packer itself instead of being written down here. It must not
  // be 0, or the text would be stored as it is and the test would show nothing about packing.
  const SmallestForm smallest = packSmallest(std::as_bytes(std::span(text)));
  ASSERT_NE(smallest.type, 0);
  const auto size = [](const std::string& bytes) {
    return static_cast<std::int32_t>(bytes.size());
  };
  const std::string output = (data_.path() / "out.hqr").string();
  const std::string textFile = out_.write("text", text);
  const std::string shortFile = out_.write("short", "xy");
  // Two bytes gain nothing from packing, so the short file is expected as type 0 even with
  // --compress, next to the packed text.
  expectSuccess({"pack", "--compress", output, shortFile, textFile});
  EXPECT_TRUE(readFile(output) ==
              ArchiveBuilder()
                  .entry("xy", 0)
                  .entry(packedText(text, smallest.type), smallest.type, size(text))
                  .stop()
                  .build());

  // Row 1 holds the packed text. The edited file is expected in that same type, with its own
  // length as the original size.
  expectSuccess({"replace", output, "--compress", "--row", "1", out_.write("edited", edited)});
  EXPECT_TRUE(readFile(output) ==
              ArchiveBuilder()
                  .entry("xy", 0)
                  .entry(packedText(edited, smallest.type), smallest.type, size(edited))
                  .stop()
                  .build());

  // The sizes of 1 do not match the file. The result below carries the real length of the text, so
  // pack measures the file and takes only the type from the manifest. Type 2 is used as given,
  // with no search for the smallest form.
  const std::string manifest =
      out_.write("m.json", R"({"mode": "ripper", "unpacked": true, "entries": [
        {"slot": 0, "type": 2, "original_size": 1, "stored_size": 1, "file": "text"},
        {"slot": 1, "type": 0, "file": "short"}]})");
  expectSuccess({"pack", output, "--manifest", manifest});
  EXPECT_TRUE(
      readFile(output) ==
      ArchiveBuilder().entry(packedText(text, 2), 2, size(text)).entry("xy", 0).stop().build());

  // A manifest already gives each entry its type, and --compress would choose one, so the two
  // together are refused as a wrong command line.
  const CliResult both = runCli({"pack", "--compress", output, "--manifest", manifest}, scratch_);
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_TRUE(both.err.starts_with("zandrop-cli: pack --compress takes files, not --manifest"))
      << both.err;
}

// replace --manifest puts back the edited files of an extracted folder in one
// rewrite, writing what replace --row of them writes, or lists every refusal
// and writes nothing.
TEST_F(WriteCommandsTest, ReplaceWithAManifestPutsBackTheEditedFilesOrNothing) {
  // The entries are 11, 5 and 7 bytes long, which gives the differences in the messages: "bravo,
  // longer" has 13 bytes, so entry 2 grows by 8, and "c" makes entry 3 shorter by 6.
  const std::string original =
      ArchiveBuilder().entry("alpha-bytes", 0).entry("bravo", 0).entry("charlie", 0).stop().build();
  struct Case {
    std::string label;
    std::map<std::string, std::string> edits;  // file -> its new bytes
    std::vector<std::string> options;
    int exitCode;
    std::string out;
    std::string err;
    // Left empty where nothing may be written: the target is then compared with a copy in which no
    // row was replaced.
    std::map<std::uint32_t, std::string> putBack = {};  // row -> file, as replace --row
    std::string archiveName = "D.HQR";
    // Changes made to the archive behind the manifest's back, so that an entry no longer holds
    // what was extracted.
    std::map<std::uint32_t, std::string> archiveEdits = {};  // made after the extraction
  };
  const std::string refused = "zandrop-cli: 1 refusal: nothing was put back\n";
  // Successful runs report on standard output alone, refused ones on standard error alone. One
  // refusal holds back the whole set: where entry 2 has changed on both sides, the edit of
  // D.HQR_1.bin would be fine by itself but is not put back either.
  const std::vector<Case> cases = {
      {"nothing edited", {}, {}, 0, "0 of 3 entries put back\n", ""},
      {"one file edited",
       {{"D.HQR_2.bin", "bravo, longer"}},
       {},
       0,
       "ID 2: D.HQR_2.bin put back (+8 bytes)\n1 of 3 entries put back\n",
       "",
       {{1, "D.HQR_2.bin"}}},
      {"two, one of them shorter",
       {{"D.HQR_2.bin", "bravo, longer"}, {"D.HQR_3.bin", "c"}},
       {},
       0,
       "ID 2: D.HQR_2.bin put back (+8 bytes)\nID 3: D.HQR_3.bin put back (-6 bytes)\n"
       "2 of 3 entries put back\n",
       "",
       {{1, "D.HQR_2.bin"}, {2, "D.HQR_3.bin"}}},
      {"a dry run writes nothing",
       {{"D.HQR_2.bin", "bravo, longer"}},
       {"--dry-run"},
       0,
       "ID 2: D.HQR_2.bin would be put back (+8 bytes)\n1 of 3 entries would be put back\n",
       ""},
      {"another entry's bytes",
       {{"D.HQR_2.bin", "charlie"}},
       {},
       1,
       "",
       "zandrop-cli: ID 2: D.HQR_2.bin holds the same bytes as ID 3 now: it may be a file saved "
       "under another entry's name (--force puts it back anyway)\n" +
           refused},
      {"another entry's bytes, forced",
       {{"D.HQR_2.bin", "charlie"}},
       {"--force"},
       0,
       "ID 2: D.HQR_2.bin put back (+2 bytes)\n1 of 3 entries put back\n",
       "",
       {{1, "D.HQR_2.bin"}}},
      {"file and entry both changed, beside a file that could go back",
       {{"D.HQR_1.bin", "alpha, edited"}, {"D.HQR_2.bin", "bravo, longer"}},
       {},
       1,
       "",
       "zandrop-cli: ID 2: D.HQR_2.bin was edited, and ID 2 changed in the archive since it was "
       "extracted: it is not put back over that change\n" +
           refused,
       {},
       "D.HQR",
       {{1, "changed elsewhere"}}},
      {"a manifest of another archive",
       {{"D.HQR_2.bin", "bravo, longer"}},
       {},
       1,
       "",
       "zandrop-cli: the manifest describes D.HQR, not OTHER.HQR\n" + refused,
       {},
       "OTHER.HQR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir data;
    TempDir out;
    const std::string archive = data.write("D.HQR", original);
    // Must come before the edits, as the manifest records the entries as they are now and the
    // edits are found by comparison with it.
    expectSuccess({"extract", archive, "-o", out.path().string(), "--ext", ".bin", "--manifest"});
    for (const auto& [file, bytes] : c.edits) out.write(file, bytes);
    for (const auto& [row, bytes] : c.archiveEdits)
      replaceRows(archive, {{row, data.write("edit", bytes)}}, true);
    // For most cases this writes the same bytes back under the same name. For OTHER.HQR it makes a
    // copy that differs in its name only, so the name alone must cause the refusal.
    const std::string target = data.write(c.archiveName, readFile(archive));
    // Read after the archive edits, so that they belong to the state a refused run has to
    // preserve.
    const std::string before = readFile(target);

    std::vector<std::string> args = {"replace", target, "--manifest",
                                     (out.path() / "D.HQR.json").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = runCli(args, scratch_);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);

    // The expected archive is built from the state before the run by replacing the rows of putBack
    // directly. Comparing whole files also covers the entries that were not edited.
    const std::string expected = data.write("expected", before);
    RowReplacements rows;
    // The folder's text already ends in a separator, so the file name is simply appended.
    for (const auto& [row, file] : c.putBack) rows[row] = out.folder() + file;
    replaceRows(expected, rows, true);
    EXPECT_EQ(readFile(target), readFile(expected));
  }
}

}  // namespace
}  // namespace zandrop::test
