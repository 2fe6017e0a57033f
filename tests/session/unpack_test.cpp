// Unpack: the original bytes of packed entries in every command that writes
// entries, a damaged entry failing as any failing entry, and the box kept
// between runs.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/session_rig.h"
#include "support/archive_builder.h"

namespace zandrop::test {
namespace {

using Strings = std::vector<std::string>;

const std::string kArchiveName = "PACKED.VOX";

// Voice entries as a game stores them: slot 0 packed as type 1, slot 1 as
// type 2, slot 2 stored as it is.
struct PackedVoices {
  Strings originals = {asStored(wav(0)), asStored(wav(1)), asStored(wav(2))};
  Strings stored = {packedPayload(originals[0], 1), packedPayload(originals[1], 2), originals[2]};

  std::string archive() const {
    ArchiveBuilder builder;
    for (std::uint16_t type = 0; type < 3; ++type)
      builder.entry(stored[type], type == 2 ? 0 : type + 1,
                    static_cast<std::int32_t>(originals[type].size()));
    return builder.stop().build();
  }
};

// Runs a command on every row; returns the bytes it wrote or played, in row order.
Strings bytesOf(SessionRig& rig, Command command) {
  rig.view.selection = {0, 1, 2};
  rig.view.programAnswers = {true, true, true};
  rig.view.onInput = [&] { rig.session.stopCurrent(); };  // Run 1 file goes on at once
  rig.session.run(command);
  Strings bytes;
  if (command == Command::Play) {
    for (const StartedSound& sound : rig.view.sounds) bytes.push_back(sound.bytes);
  } else {
    for (const auto& [name, content] : withoutManifests(rig.outFiles())) bytes.push_back(content);
  }
  return bytes;
}

TEST(UnpackTest, CommandsWriteOriginalBytesOfPackedEntriesWhenSet) {
  struct Case {
    const char* name;
    Command command;
    bool ripper;
  };
  const Case cases[] = {
      {"Extract all", Command::ExtractAll, false},
      {"Extract selected", Command::ExtractSelected, false},
      {"Extract selected, ripper mode", Command::ExtractSelected, true},
      {"Run 1 file", Command::RunFile, false},
      {"Play", Command::Play, false},
  };
  const PackedVoices voices;
  const std::string archive = voices.archive();
  for (const Case& testCase : cases) {
    for (const bool unpack : {false, true}) {
      SCOPED_TRACE(std::string(testCase.name) + (unpack ? ", unpacked" : ", as stored"));
      SessionRig rig;
      rig.open(kArchiveName, archive);
      rig.session.setRipperMode(testCase.ripper);
      rig.session.setUnpack(unpack);

      const Strings written = bytesOf(rig, testCase.command);

      Strings expected;
      Strings errors;
      for (std::size_t row = 0; row < 3; ++row) {
        const std::string& bytes = unpack ? voices.originals[row] : voices.stored[row];
        // Play plays a WAV file whatever the mode, and a packed stream is none.
        const bool play = testCase.command == Command::Play;
        if (play && !unpack && row < 2) {
          errors.push_back("ID " + std::to_string(row + 1) +
                           " is not a sound file: it was not played.");
          continue;
        }
        const bool ripper = testCase.ripper && !play;
        expected.push_back(ripper ? bytes : voice(bytes));
      }
      EXPECT_EQ(written, expected);
      EXPECT_EQ(rig.view.errors, errors);
    }
  }
}

// A stream that ends before its original bytes do fails its entry as any
// failing entry of the command does, and leaves no file.
TEST(UnpackTest, DamagedEntryFailsAsAnyFailingEntry) {
  const PackedVoices voices;
  const auto size = static_cast<std::int32_t>(voices.originals[0].size());
  const std::string archive = ArchiveBuilder()
                                  .entry(voices.stored[0], 1, size)
                                  .entry(voices.stored[0].substr(0, 6), 1, size)
                                  .entry(voices.stored[2], 0)
                                  .stop()
                                  .build();
  const std::string damage = "Cannot unpack entry ";
  struct Case {
    const char* name;
    Command command;
    Strings files;  // what is written, by entry number
    std::string failure;
  };
  const Case cases[] = {
      // The first failure ends Extract all; the status says how far it came.
      {"Extract all", Command::ExtractAll, {"1"}, damage + "2: "},
      // Rows go on past the one that failed.
      {"Extract selected",
       Command::ExtractSelected,
       {"0", "2"},
       "1 of the 3 selected entries could not be written. " + damage + "1: "},
      // A preview row that cannot be written gets a box; the others play.
      {"Play", Command::Play, {}, "ID 2 cannot be played: " + damage + "1: "},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    SessionRig rig;
    rig.open(kArchiveName, archive);
    rig.session.setUnpack(true);

    const Strings written = bytesOf(rig, testCase.command);

    Strings names;
    for (const auto& [name, bytes] : rig.outFiles()) names.push_back(name);
    Strings expectedNames;
    for (const std::string& number : testCase.files)
      expectedNames.push_back(kArchiveName + "_" + number + ".wav");
    EXPECT_EQ(names, expectedNames);
    if (testCase.command == Command::Play) {
      EXPECT_EQ(written, Strings({voice(voices.originals[0]), voice(voices.stored[2])}));
    }
    ASSERT_EQ(rig.view.errors.size(), 1u);
    EXPECT_EQ(rig.view.errors[0].rfind(testCase.failure, 0), 0u) << rig.view.errors[0];
    if (testCase.command == Command::ExtractAll) {
      EXPECT_EQ(rig.view.status(), "Failed: 1 of 3 files written");
    }
  }
}

// The box comes back as it was last set, and only a change is written.
TEST(UnpackTest, BoxIsRememberedWhenItChanges) {
  for (const std::optional<bool> kept :
       {std::optional<bool>(), std::optional(false), std::optional(true)}) {
    SCOPED_TRACE(kept ? (*kept ? "kept set" : "kept clear") : "never set");
    SessionRig rig;
    rig.view.programDir = rig.out.folder();
    rig.view.rememberedUnpackSetting = kept;
    rig.session.start();
    const bool start = kept.value_or(false);
    EXPECT_EQ(rig.session.unpack(), start);
    EXPECT_EQ(rig.view.unpack, start);

    // The window echoes what it was shown.
    rig.session.setUnpack(start);
    EXPECT_EQ(rig.view.rememberedUnpackSetting, kept);

    rig.session.setUnpack(!start);
    EXPECT_EQ(rig.session.unpack(), !start);
    EXPECT_EQ(rig.view.rememberedUnpackSetting, !start);
    rig.session.setUnpack(start);
    EXPECT_EQ(rig.view.rememberedUnpackSetting, start);
  }
}

}  // namespace
}  // namespace zandrop::test
