/*
 * Replaces rows of a small voice archive with takes of equal or different sample rate and checks
 * which are refused. Each case names a row, a take, two options and the refusal expected, and runs
 * in a folder of its own because a replacement that succeeds changes the archive. The last test
 * builds the message directly from two formats, without an archive.
 */
#include "write/format_check.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/archive_builder.h"
#include "support/packed_text.h"
#include "support/temp_dir.h"
#include "write/replace.h"

namespace zandrop::test {
namespace {

std::vector<std::int16_t> samples(std::size_t count) {
  std::vector<std::int16_t> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<std::int16_t>(i * 37);
  return values;
}

// A 22,050 Hz mono take as the archive stores it: its first byte replaced.
const std::string kEntryWav = asStored(makeWav(samples(40), 22050));

// Rows: 0 a 22,050 Hz voice line, 1 an entry that is no WAV file, 2 the same
// line packed (type 1), 3 a hidden 22,050 Hz line after row 0's entry.
std::string voiceArchive() {
  return ArchiveBuilder()
      .entry(kEntryWav, 0)
      .hidden(asStored(makeWav(samples(8), 22050)))
      .entry("XIFF but no WAVE here", 0)
      .entry(packedPayload(kEntryWav, 1), 1, static_cast<std::int32_t>(kEntryWav.size()))
      .stop()
      .build();
}

TEST(FormatCheckTest, ATakeInAnotherFormatIsRefusedUnlessAnyFormat) {
  const std::string take44k = makeWav(samples(50), 44100);
  const std::string take22k = makeWav(samples(90), 22050);  // same format, other length
  struct Case {
    std::string label;
    std::uint32_t row;
    std::string take;
    bool compress;
    bool anyFormat;
    std::string refusal;  // empty: put back
  };
  // Starts in mid-sentence because the message opens with the take's path. The IDs count from 1,
  // so row 0 is ID 1 and row 2 is ID 3, while the hidden row 3 is named after the entry before it,
  // 1_1.
  const std::string otherFormat = " is 44,100 Hz mono 16-bit PCM; ID ";
  const std::vector<Case> cases = {
      {"another rate is refused", 0, take44k, false, false,
       otherFormat + "1 is 22,050 Hz mono 16-bit PCM: the game would play it wrong"},
      {"--any-format puts it back", 0, take44k, false, true, ""},
      {"the same format at another length goes back", 0, take22k, false, false, ""},
      {"a hidden row is named by its ID", 3, take44k, false, false,
       otherFormat + "1_1 is 22,050 Hz mono 16-bit PCM: the game would play it wrong"},
      {"an entry that is no WAV file has no format to compare", 1, take44k, false, false, ""},
      {"a packed entry is compared by its unpacked bytes", 2, take44k, true, false,
       otherFormat + "3 is 22,050 Hz mono 16-bit PCM: the game would play it wrong"},
      {"a packed entry put back as stored holds no WAV header", 2, take44k, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string before = voiceArchive();
    const std::string archive = dir.write("voices.vox", before);
    const std::string take = dir.write("take.wav", c.take);
    ReplaceOptions options;
    // Row 2 shows what this option decides: the same 44,100 Hz take is refused with it and goes in
    // without it.
    options.compress = c.compress;
    options.anyFormat = c.anyFormat;
    // Both the result and the file must show a change, so a replacement that quietly did nothing
    // would fail here too.
    if (c.refusal.empty()) {
      const ReplaceResult result = replaceRows(archive, {{c.row, take}}, options);
      EXPECT_FALSE(result.unchanged());
      EXPECT_NE(readFile(archive), before);
      continue;
    }
    try {
      replaceRows(archive, {{c.row, take}}, options);
      ADD_FAILURE() << "not refused";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::FormatMismatch);
      EXPECT_EQ(failure.what(), take + c.refusal);
    }
    // A refusal must come before any lasting write: the archive keeps its bytes and no temporary
    // file stays beside it.
    EXPECT_EQ(readFile(archive), before);
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"take.wav", "voices.vox"}));
  }
}

TEST(FormatCheckTest, TheTextNamesBothFormats) {
  // The two formats differ in channels and rate only, so each half of the sentence must come from
  // its own format.
  WavFormat file{1, 2, 44100, 16, 0, 0};
  WavFormat entry{1, 1, 22050, 16, 0, 0};
  EXPECT_EQ(formatMismatchText({"take.wav", "12", file, entry}),
            "take.wav is 44,100 Hz stereo 16-bit PCM; ID 12 is 22,050 Hz mono 16-bit PCM: the "
            "game would play it wrong");
}

}  // namespace
}  // namespace zandrop::test
