#include "archive/wav_format.h"

namespace zandrop {

double WavFormat::seconds() const noexcept { return 0; }

bool WavFormat::sameFormat(const WavFormat& other) const noexcept {
  return encoding == other.encoding && channels == other.channels &&
         sampleRate == other.sampleRate && bitsPerSample == other.bitsPerSample;
}

std::string describeWavFormat(const WavFormat&) { return {}; }

WavReading readWav(const ReadAt&, std::int64_t) { return {std::nullopt, "is not a WAV file"}; }

WavReading readWav(std::span<const std::byte>) { return {std::nullopt, "is not a WAV file"}; }

WavReading readWav(const platform::File&, std::int64_t) { return {std::nullopt, "is not a WAV file"}; }

WavReading readWavFile(const std::string&) { return {std::nullopt, "is not a WAV file"}; }

}  // namespace zandrop
