// zandrop-cli end to end: the built program run on archives the tests build.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "cli/run_cli.h"
#include "support/archive_builder.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// Captures, archives and extracted files get a folder each, because the tests compare the full
// listing of out_: a capture or an archive stored there would appear as an unexpected file.
// GoogleTest builds a new fixture for each test, so nothing carries over from one to the next.
class CliTest : public ::testing::Test {
 protected:
  TempDir scratch_;  // stdout and stderr captures
  TempDir data_;     // archives
  TempDir out_;      // extraction output
};

// Slot 1 empty and a stop slot before two trailing slots that point nowhere.
std::string sampleArchive() {
  // Five slots make a table of 20 bytes, so the first entry starts at 20. Its 10-byte header and 7
  // stored bytes put the second one at 37. The stored size comes from the text, while the type and
  // the original size are set apart from it, so that a listing that mixes up the columns is
  // noticed. The slot after the stop must not be listed.
  return ArchiveBuilder()
      .entry("XIFFone", 7, 100)
      .empty()
      .entry("XIFFtwo!", 65535, 8)
      .stop()
      .raw(12345)
      .build();
}

// The id counts rows from 1 while the slot keeps its place in the table: the empty slot 1 gives no
// row, so the second row has id 2 and slot 2.
TEST_F(CliTest, ListShowsOneRowPerEntryAsTableAndJson) {
  const std::string archive = data_.write("SAMPLE.VOX", sampleArchive());
  const CliResult json = runCli({"list", "--json", archive}, scratch_);
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.out,
            "[\n"
            "  {\"id\": 1, \"slot\": 0, \"offset\": 20, \"stored_size\": 7, \"original_size\": "
            "100, \"type\": 7},\n"
            "  {\"id\": 2, \"slot\": 2, \"offset\": 37, \"stored_size\": 8, \"original_size\": 8, "
            "\"type\": 65535}\n"
            "]\n");

  const CliResult table = runCli({"list", archive}, scratch_);
  EXPECT_EQ(table.exitCode, 0);
  EXPECT_EQ(table.out,
            "   ID   Slot       Offset  Stored size  Original size   Type\n"
            "    1      0           20            7            100      7\n"
            "    2      2           37            8              8  65535\n");

  // In a file of size 0 the first slot reads as 0, which equals the file size and so is the stop
  // slot. The listing is then empty but must still be a valid JSON array.
  const std::string empty = data_.write("empty.hqr", "");
  EXPECT_EQ(runCli({"list", "--json", empty}, scratch_).out, "[]\n");
}

// The rows go out a piece at a time: each of many comes out once, whole and
// in its place, in both forms, and every hidden entry is found, whether the
// read window held the header after its entry or the header had to be read.
TEST_F(CliTest, ListOfManyRowsComesOutWhole) {
  constexpr std::size_t kEntries = 10000;
  ArchiveBuilder builder;
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < kEntries; ++i) {
    sizes.push_back(1 + i % 97);  // uneven, so that headers fall across window ends
    builder.entry(std::string(sizes.back(), 'x')).hidden(std::string(1 + i % 89, 'h'));
  }
  const std::string archive = data_.write("many.hqr", builder.stop().build());
  const auto linesOf = [](const std::string& text) {
    std::vector<std::string> lines;
    // Text after the last newline counts as a line of its own, and a final newline adds no empty
    // one. When no newline is left, end is npos, substr takes the rest and start moves to the end
    // of the text.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  };
  const CliResult json = runCli({"list", "--json", archive}, scratch_);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  ASSERT_TRUE(json.out.ends_with("}\n]\n"));
  const std::vector<std::string> jsonLines = linesOf(json.out);
  // One row for each entry and each hidden entry, plus the lines with the two brackets. These
  // counts are asserted because the loop below indexes the lines without a check.
  ASSERT_EQ(jsonLines.size(), 2 * kEntries + 2);
  const CliResult table = runCli({"list", archive}, scratch_);
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const std::vector<std::string> tableLines = linesOf(table.out);
  ASSERT_EQ(tableLines.size(), 2 * kEntries + 1);

  for (std::size_t row = 0; row < 2 * kEntries; ++row) {
    const bool hidden = row >= kEntries;
    // The hidden entries come after all the table's entries, in the same order, so row 10,000 is
    // the one behind slot 0.
    const std::size_t slot = row % kEntries;
    const std::int64_t entry = builder.entryOffset(slot);
    // A hidden entry begins where the one before it ends, after a 10-byte header and the stored
    // bytes. Entry 0 is at 40,004, behind 10,001 slots, and holds one byte, so its hidden entry is
    // at 40,015.
    const std::string offset =
        std::to_string(hidden ? entry + 10 + static_cast<std::int64_t>(sizes[slot]) : entry);
    const std::string slotText =
        hidden ? "null, \"hidden_after_slot\": " + std::to_string(slot) : std::to_string(slot);
    const std::string& jsonLine = jsonLines[row + 1];
    ASSERT_TRUE(jsonLine.starts_with("  {\"id\": " + std::to_string(row + 1) +
                                     ", \"slot\": " + slotText + ", \"offset\": " + offset + ","))
        << jsonLine;
    // Rows are parted by commas and the last has none, which a list written in pieces can get
    // wrong at its end.
    ASSERT_TRUE(jsonLine.ends_with(row + 1 < 2 * kEntries ? "}," : "}")) << jsonLine;
    // The table names a hidden entry after the one it follows, such as 1_1, while the JSON id goes
    // on counting rows: the same entry has id 10001 there.
    const std::string id = hidden ? std::to_string(slot + 1) + "_1" : std::to_string(row + 1);
    const std::string& tableLine = tableLines[row + 1];
    // The id is set to the right in five columns. A longer one such as 10000_1 gets no padding,
    // and the min keeps the unsigned subtraction from wrapping round.
    ASSERT_TRUE(tableLine.starts_with(std::string(5 - std::min<std::size_t>(5, id.size()), ' ') +
                                      id + "  "))
        << tableLine;
    // The blanks on both sides make the offset match as a whole column and not as part of a longer
    // number.
    ASSERT_NE(tableLine.find("  " + offset + "  "), std::string::npos) << tableLine;
  }
}

// A damaged file is listed all the same, for a user who rescues what is
// there, and standard error and the exit status say it is not intact.
TEST_F(CliTest, ListOfADamagedFileWarnsAfterItsRows) {
  struct Case {
    std::string name;
    std::string bytes;
    std::size_t rows;
    std::string warning;  // after "<path>: "
  };
  // The picture's 16 bytes are four slots, none of them 0 or equal to the file size, so each gives
  // a row. The slots past the end read as empty up to the limit, and no stop slot is ever met. The
  // length is passed along because the text has zero bytes in it.
  const std::vector<Case> cases = {
      {"entries outside the file", entriesOfEveryKind().build(), 5,
       "3 entries lie outside the file (first: ID 3): the file is truncated or damaged"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 4,
       "no end of the offset table among its first 65,536 slots: the file is truncated or not "
       "an archive of this kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = data_.write("DAMAGED.HQR", c.bytes);
    for (const bool json : {false, true}) {
      const CliResult result = runCli(json ? std::vector<std::string>{"list", "--json", archive}
                                           : std::vector<std::string>{"list", archive},
                                      scratch_);
      // The status 3 sets a listing with doubts apart from a failed extraction, which ends with 1,
      // and from a command that could not be carried out, which ends with 2.
      EXPECT_EQ(result.exitCode, 3);
      EXPECT_EQ(result.err, "zandrop-cli: " + archive + ": " + c.warning + "\n");
      const auto lines =
          static_cast<std::size_t>(std::count(result.out.begin(), result.out.end(), '\n'));
      EXPECT_EQ(lines, c.rows + (json ? 2 : 1))
          << result.out;  // the rows, and the header or brackets
    }
  }
}

// The same entry gets different file names by the way it is asked for. Extracting everything uses
// the slot number plus one, which gives 1 and 3 here, while --rows uses the row index from 0,
// which gives 0 and 1. In both runs voice mode turns the leading X of the data into an R.
TEST_F(CliTest, ExtractAllNumbersBySlotAndSelectedRowsByRowIndex) {
  const std::string archive = data_.write("VOICE.VOX", sampleArchive());
  const CliResult all = runCli({"extract", archive, "-o", out_.path().string()}, scratch_);
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out, "");
  EXPECT_EQ(all.err, "");
  EXPECT_EQ(listFolder(out_.path()),
            (std::vector<std::string>{"VOICE.VOX_1.wav", "VOICE.VOX_3.wav"}));
  EXPECT_EQ(readFile(out_.path() / "VOICE.VOX_1.wav"), "RIFFone");
  EXPECT_EQ(readFile(out_.path() / "VOICE.VOX_3.wav"), "RIFFtwo!");

  // The second run replaces _1, which held another entry, with row 1's bytes.
  const CliResult rows =
      runCli({"extract", archive, "-o", out_.path().string(), "--rows", "0-1"}, scratch_);
  EXPECT_EQ(rows.exitCode, 0) << rows.err;
  EXPECT_EQ(listFolder(out_.path()),
            (std::vector<std::string>{"VOICE.VOX_0.wav", "VOICE.VOX_1.wav", "VOICE.VOX_3.wav"}));
  EXPECT_EQ(readFile(out_.path() / "VOICE.VOX_0.wav"), "RIFFone");
  EXPECT_EQ(readFile(out_.path() / "VOICE.VOX_1.wav"), "RIFFtwo!");
}

TEST_F(CliTest, ModeFollowsTheArchiveNameUnlessGiven) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string expectedFile;
    std::string expectedBytes;
    std::string extensionIgnoredHint;  // empty: nothing on stderr
  };
  // Only a name that ends in .vox, in upper or lower case, selects voice mode; SOUND.VOX.BAK does
  // not. Ripper mode puts --ext behind the number as it stands, so "txt" gives a.hqr_1txt without
  // a dot and an empty value gives no extension. The first bytes show which mode ran: RIFF for
  // voice, XIFF for ripper.
  const std::vector<Case> cases = {
      {"a.hqr", {}, "a.hqr_1.___", "XIFFone", ""},
      {"a.hqr", {"--ext", "txt"}, "a.hqr_1txt", "XIFFone", ""},
      {"a.hqr", {"--ext="}, "a.hqr_1", "XIFFone", ""},
      {"a.hqr",
       {"--mode", "voice", "--ext", ".x"},
       "a.hqr_1.wav",
       "RIFFone",
       "as --mode voice asks"},
      {"B.Vox", {}, "B.Vox_1.wav", "RIFFone", ""},
      {"B.Vox", {"--ext", ".bin"}, "B.Vox_1.wav", "RIFFone", "add --mode ripper"},
      {"B.Vox", {"--mode=ripper", "--ext", ".raw"}, "B.Vox_1.raw", "XIFFone", ""},
      {"SOUND.VOX.BAK", {}, "SOUND.VOX.BAK_1.___", "XIFFone", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + ::testing::PrintToString(c.options));
    // A folder of its own for each case, so that the listing holds exactly the one file expected.
    TempDir out;
    const std::string archive =
        data_.write(c.name, ArchiveBuilder().entry("XIFFone").stop().build());
    std::vector<std::string> args{"extract", archive, "-o", out.path().string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = runCli(args, scratch_);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(listFolder(out.path()), std::vector<std::string>{c.expectedFile});
    EXPECT_EQ(readFile(out.path() / c.expectedFile), c.expectedBytes);
    // An --ext that voice mode ignores is pointed out, and the run goes on.
    EXPECT_EQ(result.err, c.extensionIgnoredHint.empty()
                              ? ""
                              : "zandrop-cli: --ext applies in ripper mode only; " + archive +
                                    " is extracted in voice mode (" + c.extensionIgnoredHint +
                                    ")\n");
  }
}

TEST_F(CliTest, FailuresGiveTheirExitCodeAndMessage) {
  // Entries 1 and 2 are fine; entry 3 claims more bytes than the file holds.
  const std::string archive = data_.write("BAD.VOX", ArchiveBuilder()
                                                         .entry("XIFFa")
                                                         .entry("XIFFb")
                                                         .entryWithStoredSize("XIFFc", 999)
                                                         .entry("XIFFd")
                                                         .stop()
                                                         .build());
  // A file of another kind: its first bytes read as an offset far past its end.
  const std::string text = data_.write("NOTES.VOX", "Hello, this is not an archive.\n");
  const std::string out = out_.path().string();
  struct Case {
    std::string label;
    std::vector<std::string> args;
    int exitCode;
    std::string errorContains;
    std::vector<std::string> written;
  };
  // BAD.VOX has 20 bytes of table and entries of 15 bytes, so the third starts at 50. Its header
  // ends at 60 and the claimed 999 bytes would end at 1,059, in a file of 80. The messages number
  // entries as the files are numbered: the same entry is 3 when all are extracted and 2 under
  // --rows. The text's first four bytes, "Hell", read low byte first as 1,819,043,144.
  const std::vector<Case> cases = {
      {"all stops at the first failure",
       {"extract", archive, "-o", out},
       1,
       "zandrop-cli: " + archive +
           ": entry 3: Stream read error (entry 3 needs bytes up to 1,059; the file ends at 80)\n",
       {"BAD.VOX_1.wav", "BAD.VOX_2.wav"}},
      {"a failing row is skipped",
       {"extract", archive, "-o", out, "--rows", "1-3"},
       1,
       "zandrop-cli: " + archive +
           ": entry 2: Stream read error (entry 2 needs bytes up to 1,059; the file ends at 80)\n",
       {"BAD.VOX_1.wav", "BAD.VOX_3.wav"}},
      {"a text file named .vox: its entry lies outside it",
       {"extract", text, "-o", out},
       1,
       "zandrop-cli: " + text +
           ": entry 1: Stream read error (entry 1 (slot 0) lies outside the file: it starts at "
           "offset 1,819,043,144; the file ends at 31)\n",
       {}},
      {"missing archive",
       {"extract", archive + ".missing", "-o", out},
       2,
       "zandrop-cli: Cannot open file " + archive + ".missing (" + missingFileReason() + ")\n",
       {}},
      {"row that names no row",
       {"extract", archive, "-o", out, "--rows", "0,4"},
       2,
       "row 4 does not exist",
       {}},
      {"missing output folder",
       {"extract", archive, "-o", out + "/nowhere"},
       2,
       "does not exist",
       {}},
      {"extension leaving the folder",
       {"extract", archive, "-o", out, "--mode", "ripper", "--ext", "/../x"},
       2,
       "contains \"/\"",
       {}},
      {"unknown mode",
       {"extract", archive, "--mode", "loud"},
       2,
       "--mode must be voice or ripper",
       {}},
      {"bad row list", {"extract", archive, "--rows", "3-1"}, 2, "invalid row range", {}},
      {"two archives", {"list", archive, archive}, 2, "exactly one archive", {}},
      {"no command", {}, 2, "no command given", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Files from the case before would show up in the listing. The folder is made again because a
    // missing output folder is an error of its own.
    std::filesystem::remove_all(out_.path());
    std::filesystem::create_directory(out_.path());
    const CliResult result = runCli(c.args, scratch_);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // A search and not a comparison, since more text can follow: usage errors add a hint and
    // --rows can add a summary line.
    EXPECT_NE(result.err.find(c.errorContains), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // Cases with status 2 leave the folder empty. For "0,4" this shows that the whole row list is
    // checked before a file is written, as row 0 alone would have worked.
    EXPECT_EQ(listFolder(out_.path()), c.written);
  }
}

// Failing rows are reported one per line and skipped; when several rows were
// asked for, the last line counts the failures and says why the first failed.
TEST_F(CliTest, FailingRowsAreCountedInTheLastLine) {
  // Every entry but each twelfth claims more bytes than the file holds.
  ArchiveBuilder builder;
  // Of 300 entries, those at 0, 12, 24 and so on are whole, which makes 25 good and 275 failing
  // ones.
  for (int i = 0; i < 300; ++i) {
    if (i % 12 == 0)
      builder.entry("XIFF" + std::to_string(i));
    else
      builder.entryWithStoredSize("XIFF" + std::to_string(i), 1 << 20);
  }
  const std::string archive = data_.write("MANY.VOX", builder.stop().build());
  struct Case {
    std::string rows;
    std::size_t failing;
    std::string summary;  // empty: no summary line
  };
  // One failure among several rows takes "was", more take "were". A single requested row gets no
  // summary even if it fails, since its own line says it all, and neither does a run without
  // failures.
  const std::vector<Case> cases = {
      {"0-299", 275, "275 of 300 rows were not written: "},
      {"0-2", 2, "2 of 3 rows were not written: "},
      {"0,1,12", 1, "1 of 3 rows was not written: "},
      {"1", 1, ""},
      {"0,12", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::filesystem::remove_all(out_.path());
    std::filesystem::create_directory(out_.path());
    const CliResult result =
        runCli({"extract", archive, "-o", out_.path().string(), "--rows", c.rows}, scratch_);
    EXPECT_EQ(result.exitCode, c.failing == 0 ? 0 : 1);
    std::vector<std::string> lines;
    std::istringstream err(result.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    // Asserted, as front and back below need at least one line. The case without failures has none
    // and leaves the loop at the next step.
    ASSERT_EQ(lines.size(), c.failing + (c.summary.empty() ? 0 : 1)) << result.err;
    if (c.summary.empty()) continue;
    // The first row's line: "zandrop-cli: ARCHIVE: entry N: <why>".
    const std::string rowPrefix = "zandrop-cli: " + archive + ": entry ";
    ASSERT_TRUE(lines.front().starts_with(rowPrefix)) << lines.front();
    // The search starts behind the prefix, which has ": " in it more than once, and so finds the
    // one after the entry number. What follows is the bare reason that the summary has to repeat.
    const std::string firstWhy =
        lines.front().substr(lines.front().find(": ", rowPrefix.size()) + 2);
    EXPECT_EQ(lines.back(), "zandrop-cli: " + archive + ": " + c.summary + firstWhy);
  }
}

// An option at the end of the command line, without its value, is named
// with what its value is.
TEST_F(CliTest, AnOptionWithoutItsValueSaysWhatTheValueIs) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string extension = "the extension of the files in ripper mode, such as .bin";
  // The archives named here are never created, so these messages must come from reading the
  // arguments, before a file is opened. A "--" does not count as a value, and --row gives the same
  // message whether one or both of its values are left out.
  const std::vector<Case> cases = {
      {{"extract", "a.vox", "--rows"},
       "--rows needs a value: the row indexes to extract, such as 0,2,5-7"},
      {{"extract", "a.vox", "-o"}, "-o/--output needs a value: the folder to write the files in"},
      {{"extract", "a.vox", "--output"},
       "-o/--output needs a value: the folder to write the files in"},
      {{"extract", "--rows", "1", "a.vox", "--mode"}, "--mode needs a value: voice or ripper"},
      {{"extract", "a.vox", "--ext"}, "--ext needs a value: " + extension},
      {{"extract", "a.vox", "--ext", "--"}, "--ext needs a value: " + extension},
      {{"pack", "new.hqr", "--manifest"},
       "--manifest needs a value: the manifest to pack, as extract --manifest writes it"},
      {{"replace", "a.vox", "--mode"}, "--mode needs a value: voice or ripper"},
      {{"replace", "a.vox", "--row"},
       "--row needs two values: the row index and the file to put in its place"},
      {{"replace", "a.vox", "--row", "1"},
       "--row needs two values: the row index and the file to put in its place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliResult result = runCli(c.args, scratch_);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "zandrop-cli: " + c.message + "\nTry 'zandrop-cli --help'.\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(CliTest, ArchiveHeldByAnotherOpenCannotBeOpened) {
  const std::string archive = data_.write("HELD.VOX", sampleArchive());
  {
    // Nothing uses held again, but it must live through the run: the file stays in use until the
    // block ends. The run after the block shows that closing it is enough to make the archive
    // available.
    Archive held = openArchive(archive);
    const CliResult result = runCli({"list", archive}, scratch_);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "zandrop-cli: Cannot open file " + archive + " (in use by another program)\n");
  }
  EXPECT_EQ(runCli({"list", archive}, scratch_).exitCode, 0);
}

// A folder the user may not write to: the first entry fails with a message
// naming its file, and the folder and the file already in it stay as they were.
TEST_F(CliTest, ReadOnlyOutputFolderLosesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "folders have no permission bits here; read-only files are a case of their own";
#endif
  namespace fs = std::filesystem;
  const std::string archive = data_.write("VOICE.VOX", sampleArchive());
  const fs::path out = out_.path() / "read-only";
  fs::create_directory(out);
  const std::string existing = "an earlier extraction";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // folder loses its write permission.
  std::ofstream(out / "VOICE.VOX_1.wav", std::ios::binary) << existing;
  // Another user must reach the program, the archive and the captures.
  for (const fs::path& folder : {scratch_.path(), data_.path(), out_.path()})
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
  fs::permissions(archive, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

  // Run as another user because permission bits do not stop root, under which the extraction would
  // succeed. Where the user cannot be changed the exit code is -1 and the test is skipped.
  const CliResult result = runCliAsNobody({"extract", archive, "-o", out.string()}, scratch_);
  if (result.exitCode == -1) GTEST_SKIP() << "cannot run zandrop-cli as another user here";
  EXPECT_EQ(result.exitCode, 1);
  // There is one line only, because extracting everything stops at the first failure and entry 3
  // is not tried.
  EXPECT_EQ(result.err, "zandrop-cli: " + archive + ": entry 1: Cannot create file " +
                            out.string() + "/VOICE.VOX_1.wav (Permission denied)\n");
  EXPECT_EQ(listFolder(out), std::vector<std::string>{"VOICE.VOX_1.wav"});
  // The old contents must survive: opening the existing file for writing first and failing later
  // would have emptied it.
  EXPECT_EQ(readFile(out / "VOICE.VOX_1.wav"), existing);
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  const CliResult help = runCli({"--help"}, scratch_);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("zandrop-cli extract ARCHIVE"), std::string::npos);
  const CliResult version = runCli({"--version"}, scratch_);
  EXPECT_EQ(version.exitCode, 0);
  // The version is joined to the text by the compiler, so ZANDROP_VERSION has to be defined as a
  // string literal.
  EXPECT_EQ(version.out, "zandrop-cli " ZANDROP_VERSION "\n");
}

}  // namespace
}  // namespace zandrop::test
