// Archives shaped as a game's, through zandrop-cli end to end: listed with
// their hidden entries, extracted, put back unchanged or changed, and packed
// again from a manifest, every byte not asked to change kept.

#include "support/game_archives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_layout.h"
#include "cli/run_cli.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

namespace fs = std::filesystem;

class GameArchivesTest : public ::testing::Test {
 protected:
  void expectSuccess(const std::vector<std::string>& args) {
    const CliResult result = runCli(args, scratch_);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }

  // The archive under the name that sets its mode, and its rows.
  std::string write(const GameArchive& game) {
    const std::string path = data_.write(game.voice ? "GAME.VOX" : "GAME.HQR", game.bytes);
    Archive archive = openArchive(path);
    rows_ = listEntries(archive);
    return path;
  }

  TempDir scratch_;
  TempDir data_;
  std::vector<ListedEntry> rows_;
};

// The file extract writes for a row in the archive's own mode.
std::string extractedBytes(const GameArchive& game, const ListedEntry& row) {
  std::string bytes = game.bytes.substr(static_cast<std::size_t>(row.offset) + 10,
                                        static_cast<std::size_t>(row.header.storedSize));
  if (game.voice) bytes[0] = 'R';
  return bytes;
}

TEST_F(GameArchivesTest, ListShowsHiddenEntriesAfterTheTable) {
  for (const GameArchive& game : gameShapedArchives()) {
    SCOPED_TRACE(game.label);
    const std::string path = write(game);
    const CliResult table = runCli({"list", path}, scratch_);
    EXPECT_EQ(table.exitCode, 0) << table.err;
    const CliResult json = runCli({"list", "--json", path}, scratch_);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      const ListedEntry& entry = rows_[row];
      const std::string id = game.ids[row];
      // The ID starts the line of the table, right-aligned in five columns.
      EXPECT_NE(table.out.find("\n" + std::string(5 - std::min<std::size_t>(5, id.size()), ' ') +
                               id + "  "),
                std::string::npos)
          << id;
      const std::string slot = entry.hidden()
                                   ? "null, \"hidden_after_slot\": " + std::to_string(entry.slot)
                                   : std::to_string(entry.slot);
      EXPECT_NE(json.out.find("{\"id\": " + std::to_string(row + 1) + ", \"slot\": " + slot +
                              ", \"offset\": " + std::to_string(entry.offset) + ","),
                std::string::npos)
          << id;
    }
  }
}

TEST_F(GameArchivesTest, ExtractWritesEveryEntryAndPackGivesTheArchiveBack) {
  for (const GameArchive& game : gameShapedArchives()) {
    SCOPED_TRACE(game.label);
    const std::string path = write(game);
    const std::string name = fs::path(path).filename().string();
    const std::string suffix = game.voice ? ".wav" : ".bin";
    // Voice mode writes .wav files; --ext applies to ripper mode alone.
    const std::vector<std::string> ext =
        game.voice ? std::vector<std::string>{} : std::vector<std::string>{"--ext", ".bin"};
    const auto extract = [&](const TempDir& out, std::vector<std::string> options) {
      std::vector<std::string> args{"extract", path, "-o", out.path().string()};
      args.insert(args.end(), ext.begin(), ext.end());
      args.insert(args.end(), options.begin(), options.end());
      expectSuccess(args);
    };
    TempDir out;
    extract(out, {"--manifest"});
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      // Table rows by slot + 1, hidden rows by their ID.
      const std::string number =
          rows_[row].hidden() ? game.ids[row] : std::to_string(rows_[row].slot + 1);
      EXPECT_EQ(readFile(out.path() / (name + "_" + number + suffix)),
                extractedBytes(game, rows_[row]))
          << number;
    }
    const std::string packed = (data_.path() / "packed").string();
    expectSuccess({"pack", packed, "--manifest", (out.path() / (name + ".json")).string()});
    EXPECT_TRUE(readFile(packed) == game.bytes);

    // Selected rows, hidden ones too, are named by their row index.
    const std::string last = std::to_string(rows_.size() - 1);
    TempDir selected;
    extract(selected, {"--rows", last});
    EXPECT_EQ(readFile(selected.path() / (name + "_" + last + suffix)),
              extractedBytes(game, rows_.back()));
  }
}

TEST_F(GameArchivesTest, ReplaceWithItsOwnFileKeepsTheArchiveAndANewFileChangesOneEntry) {
  for (const GameArchive& game : gameShapedArchives()) {
    const std::string path = write(game);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      SCOPED_TRACE(game.label + ", row " + std::to_string(row));
      const std::string index = std::to_string(row);
      expectSuccess(
          {"replace", path, "--row", index, data_.write("own", extractedBytes(game, rows_[row]))});
      EXPECT_TRUE(readFile(path) == game.bytes);

      const std::string wav = makeWav(std::vector<std::int16_t>(row + 1, 3));
      expectSuccess({"replace", path, "--row", index, data_.write("new.wav", wav)});
      const bool shared = !rows_[row].hidden() &&
                          std::count_if(rows_.begin(), rows_.end(), [&](const ListedEntry& other) {
                            return !other.hidden() && other.offset == rows_[row].offset;
                          }) > 1;
      // In place the file grows by the difference; a shared slot's new
      // entry, with its header, goes at the end.
      const std::size_t grown =
          shared ? 10 + wav.size()
                 : wav.size() - static_cast<std::size_t>(rows_[row].header.storedSize);
      EXPECT_EQ(readFile(path).size(), game.bytes.size() + grown);
      data_.write(fs::path(path).filename().string(), game.bytes);
    }
  }
}

// An edited file changes its own entry only: a slot whose shared entry's
// file was edited gets an entry of its own; a voice entry that is no WAV file
// goes back unchanged, and is refused once edited.
TEST_F(GameArchivesTest, PackingAnEditedFolderChangesTheEditedEntriesOnly) {
  const GameArchive game = gameShapedArchives().back();
  ASSERT_TRUE(game.voice);
  const std::string path = write(game);
  TempDir out;
  expectSuccess({"extract", path, "-o", out.path().string(), "--manifest"});
  const std::string manifest = (out.path() / "GAME.VOX.json").string();
  // Row 1 is slot 1, which shares slot 0's entry.
  ASSERT_EQ(rows_[1].offset, rows_[0].offset);
  const std::string wav = makeWav({1, 2, 3});
  std::ofstream(out.path() / "GAME.VOX_2.wav", std::ios::binary | std::ios::trunc) << wav;
  const std::string packed = (data_.path() / "packed.vox").string();
  expectSuccess({"pack", packed, "--manifest", manifest});
  std::string stored = wav;
  stored[0] = game.bytes[static_cast<std::size_t>(rows_[1].offset) + 10];
  std::string expected = game.bytes + encodedEntry(stored);
  expected.replace(4, 4, le32(static_cast<std::uint32_t>(game.bytes.size())));
  // The stop slot is the last of the table.
  const std::size_t stop = 4 * (rows_[game.ids.size() - 4].slot + 1);
  expected.replace(stop, 4, le32(static_cast<std::uint32_t>(expected.size())));
  EXPECT_TRUE(readFile(packed) == expected);

  std::ofstream(out.path() / "GAME.VOX_4.wav", std::ios::binary | std::ios::app) << "!";
  const CliResult refused = runCli({"pack", packed, "--manifest", manifest}, scratch_);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("GAME.VOX_4.wav is not a WAV file"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace zandrop::test
