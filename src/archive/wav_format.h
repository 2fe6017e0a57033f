#pragma once

// The one reader of WAV files: what a sound file is, for playing a row, for
// telling a take recorded in another format, and for the length of a line.
// A RIFF/WAVE file is "RIFF", a size, "WAVE", then chunks (a 4-byte name, a
// 32-bit little-endian size, the bytes, padded to an even size); its "fmt "
// chunk gives the encoding, channels, sample rate and bits per sample, its
// "data" chunk the samples.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/file.h"

namespace zandrop {

struct WavFormat {
  // The fmt chunk's format tag (1: PCM, 3: IEEE float, ...); for an
  // extensible one (0xFFFE), the tag its sub-format stands for.
  std::uint16_t encoding = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t bytesPerSecond = 0;  // as the fmt chunk gives it
  std::uint32_t dataSize = 0;        // the data chunk's size, in bytes

  // How long the samples play; 0 when the header gives no rate.
  double seconds() const noexcept;
  // Whether a player plays both alike: encoding, channels, sample rate and
  // bits per sample (not the length).
  bool sameFormat(const WavFormat& other) const noexcept;
};

// "44,100 Hz stereo 16-bit PCM", "22,050 Hz mono 8-bit PCM",
// "48,000 Hz 6 channels 24-bit format 0x0055".
std::string describeWavFormat(const WavFormat& format);

// A WAV header read, or why there is none: problem completes a sentence that
// names the file, "is not a WAV file (it does not start with RIFF...WAVE)",
// "is cut short (its data chunk needs 88,200 bytes, 1,024 are there)".
struct WavReading {
  std::optional<WavFormat> format;
  std::string problem;  // empty when format is set

  explicit operator bool() const noexcept { return format.has_value(); }
};

// Reads size bytes at a position, returning how many it read (fewer at the
// end of what there is).
using ReadAt = std::function<std::size_t(std::int64_t position, std::span<std::byte> into)>;

// The header of the size bytes that read gives. Only the chunk headers and
// the fmt chunk are read, so a long file costs no more than a short one.
WavReading readWav(const ReadAt& read, std::int64_t size);
WavReading readWav(std::span<const std::byte> bytes);
// An open file, from its first byte.
WavReading readWav(const platform::File& file, std::int64_t size);
// A file by its path; one that cannot be opened gives the reason as its
// problem ("cannot be opened (No such file or directory)").
WavReading readWavFile(const std::string& path);

}  // namespace zandrop
