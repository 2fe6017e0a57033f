/*
 * Builds WAV files in memory from chunks and checks that readWav either describes their format or
 * names the one problem that stopped it. chunk, fmtBody and riff put the bytes together, and read
 * passes them on as a span. Further tests reach the reader through a callback, which lets them
 * count the bytes it asks for, and through a path on disk. The reader goes from chunk to chunk by
 * their sizes and needs nothing after the data chunk's header but the file's length.
 */
#include "archive/wav_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

// A chunk: its name, its size, its bytes and the pad byte an odd size takes.
std::string chunk(const std::string& name, const std::string& body) {
  // The size field leaves the pad byte out: a LIST chunk with "INFOabc" says 7 but takes 8 + 7 + 1
  // = 16 bytes.
  return name + le32(static_cast<std::uint32_t>(body.size())) + body +
         (body.size() % 2 != 0 ? std::string(1, '\0') : std::string());
}

std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                    std::uint16_t bits) {
  // The block is one sample for every channel, and the byte rate follows from it: 16-bit stereo at
  // 44,100 Hz gives 4 bytes a block and 176,400 bytes a second.
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) +
         le16(bits);
}

// The RIFF header claims a wrong size on purpose: readers walk the real file.
std::string riff(const std::string& chunks) { return "RIFF" + le32(4) + "WAVE" + chunks; }

WavReading read(const std::string& bytes) { return readWav(std::as_bytes(std::span(bytes))); }

TEST(WavFormatTest, ReadsTheFormatOrSaysWhyThereIsNone) {
  const std::string pcmMono = fmtBody(1, 1, 22050, 16);
  // An extensible fmt chunk: 16 bytes, the extension's size 22, valid bits,
  // channel mask, then the GUID of IEEE float (tag 3 in its first bytes).
  const std::string extensible = fmtBody(0xFFFE, 2, 48000, 32) + le16(22) + le16(32) + le32(3) +
                                 le16(3) +
                                 std::string(
                                     "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA"
                                     "\x00\x38\x9B\x71",
                                     14);
  struct Case {
    std::string label;
    std::string bytes;
    std::string expected;  // describeWavFormat and the data size, or the problem
  };
  // The positions in the messages count from the start of the file: with a 12-byte RIFF header and
  // a fmt chunk of 8 + 16 bytes, the next chunk header begins at byte 36. A missing pad byte after
  // the last data chunk is accepted, while a missing byte of a chunk's own body is reported as a
  // cut.
  const std::vector<Case> cases = {
      {"PCM mono", riff(chunk("fmt ", pcmMono) + chunk("data", std::string(44100, 'x'))),
       "22,050 Hz mono 16-bit PCM, 44100 bytes"},
      {"PCM stereo",
       riff(chunk("fmt ", fmtBody(1, 2, 44100, 16)) + chunk("data", std::string(8, 'x'))),
       "44,100 Hz stereo 16-bit PCM, 8 bytes"},
      {"extensible: the sub-format's tag", riff(chunk("fmt ", extensible) + chunk("data", "")),
       "48,000 Hz stereo 32-bit IEEE float, 0 bytes"},
      {"a LIST chunk before fmt, odd-sized and padded",
       riff(chunk("LIST", "INFOabc") + chunk("fmt ", fmtBody(0x11, 1, 8000, 4)) +
            chunk("data", "abc")),
       "8,000 Hz mono 4-bit IMA ADPCM, 3 bytes"},
      {"an odd last data chunk without its pad byte",
       riff(chunk("fmt ", fmtBody(0x55, 6, 48000, 24)) + "data" + le32(3) + "abc"),
       "48,000 Hz 6 channels 24-bit format 0x0055, 3 bytes"},
      {"chunks after data are not needed",
       riff(chunk("fmt ", fmtBody(7, 1, 8000, 8)) + chunk("data", "ab") + "LIST" + le32(999)),
       "8,000 Hz mono 8-bit mu-law, 2 bytes"},
      {"empty", "", "is not a WAV file (it is empty)"},
      {"not RIFF", "RIFX" + le32(4) + "WAVE" + chunk("fmt ", pcmMono),
       "is not a WAV file (it does not start with RIFF...WAVE)"},
      {"RIFF but not WAVE", "RIFF" + le32(4) + "AVI " + chunk("fmt ", pcmMono),
       "is not a WAV file (it does not start with RIFF...WAVE)"},
      {"RIFF header cut", "RIFF" + le32(4), "is cut short (it ends inside its RIFF header)"},
      {"no fmt chunk", riff(chunk("data", "ab")), "is not a WAV file (it has no fmt chunk)"},
      {"no data chunk", riff(chunk("fmt ", pcmMono)), "is not a WAV file (it has no data chunk)"},
      {"fmt chunk too short", riff(chunk("fmt ", pcmMono.substr(0, 14)) + chunk("data", "")),
       "is not a WAV file (its fmt chunk has 14 bytes, at least 16 needed)"},
      {"file ends inside the fmt chunk", riff("fmt " + le32(16) + pcmMono.substr(0, 10)),
       "is cut short (its fmt chunk needs 16 bytes, 10 are there)"},
      {"file ends inside a chunk header", riff(chunk("fmt ", pcmMono) + "dat"),
       "is cut short (it ends inside a chunk header at byte 36)"},
      {"data cut short", riff(chunk("fmt ", pcmMono) + "data" + le32(88200) + "abcd"),
       "is cut short (its data chunk needs 88,200 bytes, 4 are there)"},
      {"a chunk before data runs past the end", riff(chunk("fmt ", pcmMono) + "LIST" + le32(9)),
       "is cut short (its LIST chunk needs 9 bytes, 0 are there)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const WavReading reading = read(c.bytes);
    // Both outcomes are compared with the same field, so a file that is read although it should be
    // refused fails too, as its description differs from the problem text.
    if (reading) {
      EXPECT_TRUE(reading.problem.empty());
      EXPECT_EQ(describeWavFormat(*reading.format) + ", " +
                    std::to_string(reading.format->dataSize) + " bytes",
                c.expected);
    } else {
      EXPECT_EQ(reading.problem, c.expected);
    }
  }
}

TEST(WavFormatTest, SecondsComeFromTheDataSizeAndTheByteRate) {
  // 16,000 samples of two bytes are 32,000 bytes, and 8,000 Hz mono uses 16,000 of them a second.
  const WavReading reading = read(makeWav(std::vector<std::int16_t>(16000), 8000));
  ASSERT_TRUE(reading) << reading.problem;
  EXPECT_DOUBLE_EQ(reading.format->seconds(), 2.0);
  EXPECT_EQ(WavFormat{}.seconds(), 0);  // no rate: no length
}

TEST(WavFormatTest, SameFormatComparesWhatAPlayerNeedsNotTheLength) {
  const WavFormat base = *read(makeWav({1, 2, 3}, 22050)).format;
  // Three samples against five: only the data size differs, and that must not count.
  EXPECT_TRUE(base.sameFormat(*read(makeWav({1, 2, 3, 4, 5}, 22050)).format));
  EXPECT_FALSE(base.sameFormat(*read(makeWav({1, 2, 3}, 44100)).format));
  // makeWav is given just samples and a rate here, so the channel count is changed in a copy of
  // the format.
  WavFormat stereo = base;
  stereo.channels = 2;
  EXPECT_FALSE(base.sameFormat(stereo));
}

// A long file costs what a short one does: only the headers are read.
TEST(WavFormatTest, ReadsOnlyTheChunkHeadersAndTheFmtChunk) {
  // The data chunk claims 1 GiB, but only its header is in head. The LIST chunk has an odd size,
  // so the reader must also skip a pad byte to find fmt.
  const std::string head = riff(chunk("LIST", std::string(1001, 'i')) +
                                chunk("fmt ", fmtBody(1, 1, 22050, 16)) + "data" + le32(1 << 30));
  std::int64_t bytesRead = 0;
  const WavReading reading = readWav(
      [&](std::int64_t position, std::span<std::byte> into) -> std::size_t {
        // Counts what is asked for, not what is delivered, so a large request shows up even where
        // the bytes run out.
        bytesRead += std::ssize(into);
        const auto at = static_cast<std::size_t>(position);
        if (at >= head.size()) return into.size();  // the samples: any bytes
        const std::size_t count = std::min(into.size(), head.size() - at);
        std::memcpy(into.data(), head.data() + at, count);
        return count;
      },
      std::ssize(head) + (1 << 30));
  ASSERT_TRUE(reading) << reading.problem;
  EXPECT_EQ(reading.format->dataSize, 1u << 30);
  // The RIFF header, three chunk headers and the fmt body make 52 bytes. Reading the LIST body or
  // a single sample would go over that.
  EXPECT_LE(bytesRead, 12 + 3 * 8 + 16);
}

TEST(WavFormatTest, ReadsAFileByItsPath) {
  TempDir dir;
  const WavReading reading = readWavFile(dir.write("take.wav", makeWav({1, 2}, 11025)));
  ASSERT_TRUE(reading) << reading.problem;
  EXPECT_EQ(describeWavFormat(*reading.format), "11,025 Hz mono 16-bit PCM");
  const WavReading missing = readWavFile(dir.folder() + "missing.wav");
  EXPECT_FALSE(missing);
  // Only the start is compared, since the reason in the brackets is the system's own and differs
  // between platforms.
  EXPECT_TRUE(missing.problem.starts_with("cannot be opened (")) << missing.problem;
}

}  // namespace
}  // namespace zandrop::test
