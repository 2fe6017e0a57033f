// "Extract all" and "Extract selected": the files written and their bytes,
// Cancel, changes made while a run goes on, and the failures.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "extract/entry_run.h"
#include "extract/extract_all.h"
#include "extract/extract_entry.h"
#include "session/session_rig.h"
#include "support/archive_builder.h"
#include "support/system_texts.h"
#include "write/extraction_manifest.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

const std::string kArchiveName = "VOICE.VOX";

// Long enough that a run handles input many times before it ends.
constexpr int kManyEntries = 10000;

std::string entryFile(const std::string& number, const std::string& suffix) {
  return kArchiveName + "_" + number + suffix;
}

std::string entryFile(int number, const std::string& suffix) {
  return entryFile(std::to_string(number), suffix);
}

// "%1" in text replaced by folder.
std::string withFolder(std::string text, const std::string& folder) {
  const auto at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, folder);
  return text;
}

TEST(ExtractCommandTest, WritesAllBySlotAndSelectedByRow) {
  struct Case {
    const char* name;
    bool ripper;
    std::string extension;
    std::vector<std::size_t> rows;  // empty: Extract all
    Strings numbers;                // the number each written entry gets, in order
  };
  // Rows 1 and 2 are slots 2 and 3: numbered 3 and 4 by Extract all. Row 3
  // is the entry no slot points at after slot 2's: 3_1 to Extract all, and
  // numbered by its row as any selected row.
  const Case cases[] = {
      {"voice, all", false, ".___", {}, {"1", "3", "4", "3_1"}},
      {"voice, rows", false, ".___", {1, 2}, {"1", "2"}},
      {"voice, a hidden row", false, ".___", {0, 3}, {"0", "3"}},
      {"ripper .bin, all", true, ".bin", {}, {"1", "3", "4", "3_1"}},
      {"ripper .bin, rows", true, ".bin", {1, 2, 3}, {"1", "2", "3"}},
      {"ripper, extension without a dot", true, "raw", {}, {"1", "3", "4", "3_1"}},
      {"ripper, empty extension", true, "", {0}, {"0"}},
  };
  // A payload larger than a read window, a one-byte one, and a hidden one.
  const Strings payloads = {"x small", "x" + pattern(300 * 1024), "y", "z hidden"};
  const std::string archive = ArchiveBuilder()
                                  .entry(payloads[0])
                                  .empty()
                                  .entry(payloads[1])
                                  .hidden(payloads[3])
                                  .entry(payloads[2])
                                  .stop()
                                  .build();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    rig.open(kArchiveName, archive);
    rig.session.setRipperMode(testCase.ripper);
    rig.session.setExtension(testCase.extension);
    rig.view.selection.insert(testCase.rows.begin(), testCase.rows.end());
    rig.view.statuses.clear();
    const bool all = testCase.rows.empty();

    rig.session.run(all ? Command::ExtractAll : Command::ExtractSelected);

    const std::string suffix = testCase.ripper ? testCase.extension : ".wav";
    FileMap expected;
    for (std::size_t i = 0; i < testCase.numbers.size(); ++i) {
      const std::string& stored = payloads[all ? i : testCase.rows[i]];
      expected[entryFile(testCase.numbers[i], suffix)] = testCase.ripper ? stored : voice(stored);
    }
    // Extract all describes its files for Put back folder…; Extract selected does not.
    const FileMap written = rig.outFiles();
    EXPECT_EQ(written.contains(kArchiveName + ".json"), all);
    EXPECT_EQ(withoutManifests(written), expected);
    ASSERT_FALSE(rig.view.statuses.empty());
    EXPECT_EQ(rig.view.statuses.front(), all ? "Extracting files..." : "Extracting file(s)...");
    EXPECT_EQ(rig.view.status(), "Done...");
    EXPECT_EQ(rig.view.errors, Strings());
    EXPECT_FALSE(rig.view.cancelShown);
    EXPECT_EQ(rig.view.controls, idleControls(testCase.rows.size()));
  }
}

// The files every entry is extracted to, with the manifest, as the core
// writes them for the command line's extract --manifest.
FileMap coreExtraction(const std::string& archivePath, const ExtractionTarget& target) {
  ExtractionManifest manifest(archivePath, target);
  Archive archive = openArchive(archivePath);
  EntryRunSteps steps;
  steps.target = [&] { return target; };
  steps.written = [&](const RunEntry& entry, const std::string& path) {
    manifest.written(archive, entry, path);
  };
  extractAll(archive, std::move(steps));
  manifest.saveWholeArchive(archive);
  return readFolder(pathFromUtf8(target.folder));
}

// Extract all writes the manifest the command line writes for the same
// mode and Unpack, beside the same files, for an archive of every layout
// a game has: a shared slot, bytes of no entry, packed and hidden entries.
TEST(ExtractCommandTest, ExtractAllWritesTheManifestTheCommandLineWrites) {
  struct Case {
    const char* archiveName;
    bool ripper;
    bool unpack;
  };
  const Case cases[] = {
      {"SOUNDS.VOX", false, false},
      {"SOUNDS.VOX", false, true},
      {"ITEMS.HQR", true, false},
      {"ITEMS.HQR", true, true},
  };
  const std::string sound = makeWav(std::vector<std::int16_t>(200, 321));
  const std::string archive =
      ArchiveBuilder()
          .entry(asStored(wav(0)), 0)
          .shared(0)
          .gap(std::string(300, 'g'))
          .entry(packedPayload(asStored(sound), 1), 1, static_cast<std::int32_t>(sound.size()))
          .hidden(asStored(wav(1)))
          .empty()
          .entry(asStored(wav(2)), 0)
          .gap("tail")
          .stop()
          .build();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.archiveName) + (testCase.unpack ? ", Unpack" : ""));
    SessionRig rig;
    const std::string path = rig.open(testCase.archiveName, archive);
    rig.session.setExtension(".bin");
    rig.session.setUnpack(testCase.unpack);

    rig.session.run(Command::ExtractAll);

    EXPECT_EQ(rig.view.errors, Strings());
    TempDir core;
    const FileMap expected =
        coreExtraction(path, {testCase.ripper, core.folder(), path,
                              modeSuffix(testCase.ripper, ".bin"), testCase.unpack});
    // The archive's whole layout is recorded, its long run of bytes in a file.
    const std::string manifest = expected.at(std::string(testCase.archiveName) + ".json");
    EXPECT_NE(manifest.find("\"table_slots\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("\"bytes_file\""), std::string::npos) << manifest;
    EXPECT_EQ(rig.outFiles(), expected);
  }
}

TEST(ExtractCommandTest, CancelEndsExtractAllAfterAnUnbrokenRun) {
  SessionRig rig;
  const Strings payloads = smallPayloads(kManyEntries);
  rig.open(kArchiveName, archiveOf(payloads));
  const fs::path firstFile = rig.out.path() / entryFile(1, ".wav");
  // Cancel is pressed once the first file is there.
  std::optional<SessionRig::CancelPress> pressed;
  rig.cancelOnceWhen([&] { return fs::exists(firstFile); }, pressed);

  rig.session.run(Command::ExtractAll);

  ASSERT_TRUE(pressed.has_value()) << "Extract all ended before Cancel could be pressed";
  EXPECT_TRUE(pressed->cancelShown);
  EXPECT_EQ(pressed->controls, kExtractAllControls);
  const FileMap written = rig.outFiles();
  const int count = static_cast<int>(written.size());
  EXPECT_GE(count, 1);
  EXPECT_LT(count, kManyEntries);
  FileMap expected;
  for (int number = 1; number <= count; ++number)
    expected[entryFile(number, ".wav")] = voice(payloads[static_cast<std::size_t>(number - 1)]);
  EXPECT_TRUE(written == expected) << "the " << count << " files are not entries 1 to " << count;
  // The status says how far the run came, and so does the progress bar.
  EXPECT_EQ(rig.view.status(), "Cancelled: " + std::to_string(count) + " of 10000 files written");
  ASSERT_FALSE(rig.view.progress.empty());
  EXPECT_EQ(rig.view.progress.front(), (RunProgress{0, kManyEntries}));
  EXPECT_LE(rig.view.progress.back().done, static_cast<std::size_t>(count));
  EXPECT_EQ(rig.view.progressTexts.front(), "0 of 10000");
  EXPECT_FALSE(rig.view.cancelShown);
  EXPECT_EQ(rig.view.errors, Strings());
  EXPECT_EQ(rig.view.controls, idleControls(0));

  // The next run is not stopped by the last one's Cancel: it gets as far as
  // its own.
  for (const std::string& name : listFolder(rig.out.path())) fs::remove(rig.out.path() / name);
  pressed.reset();
  rig.session.run(Command::ExtractAll);
  EXPECT_TRUE(pressed.has_value());
  EXPECT_GE(rig.outFiles().size(), 1u);
}

// The mode, Unpack and the extension are read once, when the run starts,
// and their boxes are off while it runs: a change made meanwhile (which only
// a program can make then) does not touch the run, and the next run uses it.
TEST(ExtractCommandTest, OptionsAreReadOnceWhenTheRunStarts) {
  struct Case {
    const char* name;
    bool ripperBefore;
    std::function<void(WindowSession&)> change;
    std::string suffixBefore;
    std::string suffixAfter;
  };
  const Case cases[] = {
      {"voice mode to ripper mode", false,
       [](WindowSession& session) { session.toggle(Control::RipperModeBox, true); }, ".wav",
       ".bin"},
      {"ripper mode to voice mode", true,
       [](WindowSession& session) { session.toggle(Control::RipperModeBox, false); }, ".bin",
       ".wav"},
      {"extension", true,
       [](WindowSession& session) { session.edit(Control::ExtensionEdit, ".dat"); }, ".bin",
       ".dat"},
  };
  const Strings payloads = smallPayloads(kManyEntries);
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    rig.open(kArchiveName, archiveOf(payloads));
    rig.session.setRipperMode(testCase.ripperBefore);
    rig.session.setExtension(".bin");
    // The change once the first file is there, and Cancel with it, so that
    // the run ends soon wherever files are slow to make.
    std::optional<ControlStates> during;
    rig.view.onInput = [&] {
      if (during || !fs::exists(rig.out.path() / entryFile(1, testCase.suffixBefore))) return;
      during = rig.view.controls;
      testCase.change(rig.session);
      rig.session.requestCancel();
    };

    rig.session.run(Command::ExtractAll);

    ASSERT_TRUE(during.has_value()) << "Extract all ended before the change was made";
    EXPECT_FALSE(during->enabled(Control::RipperModeBox));
    EXPECT_FALSE(during->enabled(Control::UnpackBox));
    EXPECT_FALSE(during->enabled(Control::ExtensionEdit));
    const FileMap written = rig.outFiles();
    FileMap expected;
    for (std::size_t i = 0; i < written.size(); ++i)
      expected[entryFile(static_cast<int>(i + 1), testCase.suffixBefore)] =
          testCase.ripperBefore ? payloads[i] : voice(payloads[i]);
    EXPECT_TRUE(written == expected)
        << "the " << written.size() << " files are not entries 1 on, as the run started";
    EXPECT_TRUE(rig.view.controls.enabled(Control::RipperModeBox));

    // The next command uses the change.
    rig.view.onInput = {};
    rig.view.selection = {0};
    rig.session.run(Command::ExtractSelected);
    EXPECT_TRUE(fs::exists(rig.out.path() / entryFile(0, testCase.suffixAfter)));
  }
}

// The first entry that fails ends Extract all: the files before it are
// written, its own older file is kept, and the status says how far it came.
TEST(ExtractCommandTest, FirstFailureEndsExtractAll) {
  struct Case {
    const char* name;
    bool fourthPastTheEnd;  // entry 4's stored size runs past the end of the archive
    bool folderMissing;
    std::vector<int> written;
    std::string status;
    std::string box;  // "%1": the output folder
  };
  const Case cases[] = {
      {"an entry past the end",
       true,
       false,
       {1, 2, 3},
       "Failed: 3 of 5 files written",
       "Stream read error (entry 4 needs bytes up to 1,048,670; the file ends at 124)."},
      {"the output folder is missing",
       false,
       true,
       {},
       "Failed: 0 of 5 files written",
       "Cannot create file %1VOICE.VOX_1.wav (" + missingFileReason() + ")."},
  };
  const Strings payloads = smallPayloads(5);
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    ArchiveBuilder builder;
    builder.entry(payloads[0]).entry(payloads[1]).entry(payloads[2]);
    if (testCase.fourthPastTheEnd)
      builder.entryWithStoredSize(payloads[3], 1 << 20);
    else
      builder.entry(payloads[3]);
    rig.open(kArchiveName, builder.entry(payloads[4]).stop().build());
    const std::string older = "the fourth entry as written before";
    rig.out.write(entryFile(4, ".wav"), older);
    const std::string folder = testCase.folderMissing
                                   ? rig.out.folder() + "missing" + platform::kFolderSeparator
                                   : rig.out.folder();
    rig.session.setOutputFolder(folder);

    rig.session.run(Command::ExtractAll);

    EXPECT_EQ(rig.view.errors, Strings({withFolder(testCase.box, folder)}));
    FileMap expected = {{entryFile(4, ".wav"), older}};
    for (int number : testCase.written)
      expected[entryFile(number, ".wav")] = voice(payloads[static_cast<std::size_t>(number - 1)]);
    EXPECT_EQ(rig.outFiles(), expected);
    EXPECT_EQ(rig.view.status(), testCase.status);
    EXPECT_FALSE(rig.view.cancelShown);
    EXPECT_EQ(rig.view.controls, idleControls(0));
  }
}

// An extension that would put files outside the output folder writes
// nothing at all; voice mode does not use the extension.
TEST(ExtractCommandTest, ExtensionLeavingTheFolderWritesNothing) {
  struct Case {
    const char* name;
    Command command;
    bool ripper;
    std::string extension;
  };
  const Case cases[] = {
      {"all, a/b", Command::ExtractAll, true, "a/b"},
      {"all, /../x", Command::ExtractAll, true, "/../x"},
      {"selected, /../x", Command::ExtractSelected, true, "/../x"},
      {"voice mode, all, a/b", Command::ExtractAll, false, "a/b"},
      {"voice mode, selected, /../x", Command::ExtractSelected, false, "/../x"},
  };
  const Strings payloads = smallPayloads(2);
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    rig.open(kArchiveName, archiveOf(payloads));
    rig.view.selection = {0, 1};
    const fs::path folder = rig.out.path() / "out";
    fs::create_directory(folder);
    rig.session.setOutputFolder(utf8(folder));
    rig.session.setRipperMode(testCase.ripper);
    rig.session.setExtension(testCase.extension);

    rig.session.run(testCase.command);

    FileMap expected;
    if (testCase.ripper) {
      EXPECT_EQ(rig.view.errors,
                Strings({"The file extension \"" + testCase.extension +
                         "\" contains \"/\" and would write outside the output folder."}));
    } else {
      EXPECT_EQ(rig.view.errors, Strings());
      const int first = testCase.command == Command::ExtractAll ? 1 : 0;
      for (int i = 0; i < 2; ++i)
        expected[entryFile(first + i, ".wav")] = voice(payloads[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(withoutManifests(readFolder(folder)), expected);
    EXPECT_EQ(listFolder(rig.out.path()), Strings({"out"}));
    EXPECT_EQ(listFolder(rig.archives.path()), Strings({kArchiveName}));
    EXPECT_FALSE(rig.view.cancelShown);
    EXPECT_EQ(rig.view.controls, idleControls(2));
  }
}

// Selected rows that cannot be written are passed by so that the others are
// written, and one box at the end says how many failed and why the first
// did. Run 1 file opens only the files written.
TEST(ExtractCommandTest, FailedRowsAreSkippedWithOneBox) {
  struct Case {
    const char* name;
    Command command;
    std::vector<std::size_t> rows;
    bool folderMissing;
    std::vector<std::size_t> written;
    std::string box;  // "%1": the output folder
  };
  // Row 1's stored size runs past the end of the archive.
  const Case cases[] = {
      {"the middle of three rows fails",
       Command::ExtractSelected,
       {0, 1, 2},
       false,
       {0, 2},
       "1 of the 3 selected entries could not be written. Stream read error (entry 1 needs bytes "
       "up to "
       "1,048,622; the file ends at 76)."},
      {"the one selected row fails",
       Command::ExtractSelected,
       {1},
       false,
       {},
       "The selected entry could not be written. Stream read error (entry 1 needs bytes up to "
       "1,048,622; the file ends at 76)."},
      {"every row fails: the output folder is missing",
       Command::ExtractSelected,
       {0, 2},
       true,
       {},
       "2 of the 2 selected entries could not be written. Cannot create file %1VOICE.VOX_0.wav "
       "(" +
           missingFileReason() + ")."},
      {"Run 1 file, the middle of three rows fails",
       Command::RunFile,
       {0, 1, 2},
       false,
       {0, 2},
       "1 of the 3 selected entries could not be written. Stream read error (entry 1 needs bytes "
       "up to "
       "1,048,622; the file ends at 76)."},
  };
  const Strings payloads = smallPayloads(3);
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    rig.open(kArchiveName, ArchiveBuilder()
                               .entry(payloads[0])
                               .entryWithStoredSize(payloads[1], 1 << 20)
                               .entry(payloads[2])
                               .stop()
                               .build());
    const std::string older = "row 1 as written before";
    rig.out.write(entryFile(1, ".wav"), older);
    const std::string folder = testCase.folderMissing
                                   ? rig.out.folder() + "missing" + platform::kFolderSeparator
                                   : rig.out.folder();
    rig.session.setOutputFolder(folder);
    rig.view.selection.insert(testCase.rows.begin(), testCase.rows.end());
    if (testCase.command == Command::RunFile) {
      rig.view.programAnswers.assign(testCase.written.size(), true);
      rig.view.onInput = [&] { rig.session.stopCurrent(); };
    }

    rig.session.run(testCase.command);

    EXPECT_EQ(rig.view.errors, Strings({withFolder(testCase.box, folder)}));
    FileMap expected = {{entryFile(1, ".wav"), older}};
    Strings opened;
    for (std::size_t row : testCase.written) {
      const int number = static_cast<int>(row);
      expected[entryFile(number, ".wav")] = voice(payloads[row]);
      if (testCase.command == Command::RunFile)
        opened.push_back(folder + entryFile(number, ".wav"));
    }
    EXPECT_EQ(rig.outFiles(), expected);
    EXPECT_EQ(rig.view.opened, opened);
    EXPECT_EQ(rig.view.status(), "Failed: " + std::to_string(testCase.written.size()) + " of " +
                                     std::to_string(testCase.rows.size()) + " files written");
    EXPECT_EQ(rig.view.controls, idleControls(testCase.rows.size()));
  }
}

}  // namespace
}  // namespace zandrop::test
