#include "archive/wav_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/failure.h"
#include "base/grouped_number.h"

namespace zandrop {

namespace {

constexpr std::int64_t kRiffHeaderSize = 12;  // "RIFF", its size, "WAVE"
constexpr std::int64_t kChunkHeaderSize = 8;  // a name and a 32-bit size
constexpr std::uint32_t kFmtMinimumSize = 16;
// An extensible fmt chunk: the 16 bytes every one has, the extension's size,
// valid bits, the channel mask, then the sub-format GUID, whose first two
// bytes are the format tag it stands for.
constexpr std::uint16_t kExtensibleTag = 0xFFFE;
constexpr std::size_t kSubFormatOffset = 24;
constexpr std::size_t kExtensibleFmtSize = 40;
// A file whose chunks are all tiny would cost one read per 8 bytes: real
// WAV files have a handful of chunks before their samples.
constexpr int kMostChunksWalked = 4096;

std::uint16_t le16(const std::byte* bytes) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[0]) |
                                    std::to_integer<unsigned>(bytes[1]) << 8);
}

std::uint32_t le32(const std::byte* bytes) {
  return static_cast<std::uint32_t>(le16(bytes)) | static_cast<std::uint32_t>(le16(bytes + 2))
                                                       << 16;
}

bool hasName(const std::byte* bytes, std::string_view name) {
  return std::memcmp(bytes, name.data(), name.size()) == 0;
}

WavReading notAWav(const std::string& why) {
  return {std::nullopt, "is not a WAV file (" + why + ")"};
}
WavReading cutShort(const std::string& why) { return {std::nullopt, "is cut short (" + why + ")"}; }

// "its data chunk needs 88,200 bytes, 1,024 are there"
WavReading chunkCutShort(const std::string& chunk, std::int64_t needed, std::int64_t there) {
  return cutShort(chunk + " needs " + groupedNumber(needed) + " bytes, " + groupedNumber(there) +
                  (there == 1 ? " is there" : " are there"));
}

// How a chunk is named in a message: by its name when that reads as text.
std::string chunkName(const std::byte* name, std::int64_t position) {
  std::string text(reinterpret_cast<const char*>(name), 4);
  const bool readable = std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
  if (!readable) return "the chunk at byte " + groupedNumber(position);
  while (text.ends_with(' ')) text.pop_back();
  return "its " + text + " chunk";
}

// Reads exactly into, or tells how many bytes were there.
bool readAll(const ReadAt& read, std::int64_t position, std::span<std::byte> into) {
  return read(position, into) == into.size();
}

WavFormat parseFmt(std::span<const std::byte> fmt) {
  WavFormat format;
  format.encoding = le16(&fmt[0]);
  format.channels = le16(&fmt[2]);
  format.sampleRate = le32(&fmt[4]);
  format.bytesPerSecond = le32(&fmt[8]);
  format.bitsPerSample = le16(&fmt[14]);
  if (format.encoding == kExtensibleTag && fmt.size() >= kExtensibleFmtSize)
    format.encoding = le16(&fmt[kSubFormatOffset]);
  return format;
}

std::string encodingName(std::uint16_t encoding) {
  switch (encoding) {
    case 0x0001:
      return "PCM";
    case 0x0002:
      return "ADPCM";
    case 0x0003:
      return "IEEE float";
    case 0x0006:
      return "A-law";
    case 0x0007:
      return "mu-law";
    case 0x0011:
      return "IMA ADPCM";
    default:
      break;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "format 0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(encoding >> shift) & 0xF];
  return text;
}

std::string channelsText(std::uint16_t channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return groupedNumber(channels) + " channels";
}

}  // namespace

double WavFormat::seconds() const noexcept {
  if (bytesPerSecond == 0) return 0;
  return static_cast<double>(dataSize) / bytesPerSecond;
}

bool WavFormat::sameFormat(const WavFormat& other) const noexcept {
  return encoding == other.encoding && channels == other.channels &&
         sampleRate == other.sampleRate && bitsPerSample == other.bitsPerSample;
}

std::string describeWavFormat(const WavFormat& format) {
  return groupedNumber(format.sampleRate) + " Hz " + channelsText(format.channels) + " " +
         groupedNumber(format.bitsPerSample) + "-bit " + encodingName(format.encoding);
}

WavReading readWav(const ReadAt& read, std::int64_t size) {
  std::array<std::byte, kRiffHeaderSize> riff{};
  const std::size_t got = size > 0 ? read(0, riff) : 0;
  if (got == 0) return notAWav("it is empty");
  if (got < riff.size() && got >= 4 && hasName(riff.data(), "RIFF"))
    return cutShort("it ends inside its RIFF header");
  if (got < riff.size() || !hasName(riff.data(), "RIFF") || !hasName(riff.data() + 8, "WAVE"))
    return notAWav("it does not start with RIFF...WAVE");

  // The RIFF header's own size is often wrong (written before the samples
  // were, and never updated): the chunks are walked to the file's real end.
  std::optional<WavFormat> format;
  std::optional<std::uint32_t> dataSize;
  std::int64_t position = kRiffHeaderSize;
  for (int walked = 0; position < size && !(format && dataSize); ++walked) {
    if (walked == kMostChunksWalked)
      return notAWav(std::string(format ? "no data" : "no fmt") + " chunk among its first " +
                     groupedNumber(kMostChunksWalked) + " chunks");
    std::array<std::byte, kChunkHeaderSize> header{};
    if (position + kChunkHeaderSize > size || !readAll(read, position, header))
      return cutShort("it ends inside a chunk header at byte " + groupedNumber(position));
    const std::uint32_t chunkSize = le32(header.data() + 4);
    const std::int64_t body = position + kChunkHeaderSize;
    const std::int64_t there =
        std::max<std::int64_t>(std::min<std::int64_t>(size, body + chunkSize) - body, 0);
    if (hasName(header.data(), "fmt ")) {
      if (chunkSize < kFmtMinimumSize)
        return notAWav("its fmt chunk has " + groupedNumber(chunkSize) + " bytes, at least " +
                       groupedNumber(kFmtMinimumSize) + " needed");
      std::array<std::byte, kExtensibleFmtSize> fmt{};
      const auto wanted = std::min<std::size_t>(chunkSize, fmt.size());
      const std::size_t fmtRead = there > 0 ? read(body, std::span(fmt).first(wanted)) : 0;
      if (there < chunkSize || fmtRead < wanted)
        return chunkCutShort("its fmt chunk", chunkSize, std::min<std::int64_t>(there, fmtRead));
      format = parseFmt(std::span(fmt).first(wanted));
    } else if (hasName(header.data(), "data")) {
      if (there < chunkSize) return chunkCutShort("its data chunk", chunkSize, there);
      dataSize = chunkSize;
    } else if (there < chunkSize) {
      return chunkCutShort(chunkName(header.data(), position), chunkSize, there);
    }
    // Chunks are padded to an even size; a last odd chunk may lack its pad.
    position = body + chunkSize + (chunkSize & 1);
  }
  if (!format) return notAWav("it has no fmt chunk");
  if (!dataSize) return notAWav("it has no data chunk");
  format->dataSize = *dataSize;
  return {format, {}};
}

WavReading readWav(std::span<const std::byte> bytes) {
  return readWav(
      [bytes](std::int64_t position, std::span<std::byte> into) -> std::size_t {
        if (position < 0 || position >= std::ssize(bytes)) return 0;
        const auto count = std::min(into.size(), bytes.size() - static_cast<std::size_t>(position));
        std::memcpy(into.data(), bytes.data() + position, count);
        return count;
      },
      std::ssize(bytes));
}

WavReading readWav(const platform::File& file, std::int64_t size) {
  int error = 0;
  WavReading reading = readWav(
      [&](std::int64_t position, std::span<std::byte> into) {
        const platform::IoResult got = file.readAt(position, into);
        if (got.error != 0 && error == 0) error = got.error;
        return got.count;
      },
      size);
  // A read that failed says nothing about what the file is.
  if (!reading && error != 0)
    return {std::nullopt, "cannot be read (" + systemErrorText(error) + ")"};
  return reading;
}

WavReading readWavFile(const std::string& path) {
  platform::OpenedFile opened = platform::openForReading(path, platform::Sharing::Shared);
  if (!opened.file.isOpen())
    return {std::nullopt, opened.error != 0
                              ? "cannot be opened (" + systemErrorText(opened.error) + ")"
                              : "cannot be opened"};
  return readWav(opened.file, opened.size);
}

}  // namespace zandrop
