/*
 * Turns extracted entries into manifest records and writes them out as JSON text.
 * describeExtractedEntry reopens a file just extracted and fills one ManifestEntry; writeManifest
 * later formats a whole Manifest by hand, one entry per line, and passes the text to an OutputFile
 * in pieces. Only names go through the JSON library, which escapes them and throws on text that is
 * not UTF-8. checkManifestName relies on that same throw, so a name can be tested without writing
 * anything.
 */
#include "write/manifest.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <span>

#include "archive/layout.h"
#include "archive/packed_format.h"
#include "base/failure.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "write/content_hash.h"
#include "write/input_file.h"

namespace zandrop {

namespace {

using Json = nlohmann::json;

// Compared after each whole entry, so the gathered text can pass this size by up to one entry.
constexpr std::size_t kWriteChunk = 256 * 1024;

// JSON holds Unicode text only: a name that is not UTF-8 throws.
std::string quoted(const std::string& text) { return Json(text).dump(); }

// The text begins with a comma, so a field must already stand before it in the object. The longest
// value, -9223372036854775808, takes 20 characters, so to_chars always has room.
void appendField(std::string& out, const char* key, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out += ", \"";
  out += key;
  out += "\": ";
  out.append(digits, end);
}

std::string hexText(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up is negative, and shifting it would index before
    // kDigits. The byte 0xA5 gives "a5".
    const auto byte = static_cast<unsigned char>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

void appendEntry(std::string& out, const ManifestEntry& entry) {
  // A bytes item holds this single key: readBytesItem refuses any other beside it.
  if (entry.item == ManifestItem::Bytes) {
    out += entry.bytes ? "  {\"bytes\": \"" + hexText(*entry.bytes) + "\"}"
                       : "  {\"bytes_file\": " + quoted(entry.file) + "}";
    return;
  }
  out += entry.item == ManifestItem::HiddenEntry ? "  {\"hidden_after_slot\": " : "  {\"slot\": ";
  out += std::to_string(entry.slot);
  // A field without a value is left out, and readEntry takes a missing key as no value.
  if (entry.type) appendField(out, "type", *entry.type);
  if (entry.originalSize) appendField(out, "original_size", *entry.originalSize);
  if (entry.storedSize) appendField(out, "stored_size", *entry.storedSize);
  out += ", \"file\": ";
  out += quoted(entry.file);
  if (entry.leadByte) appendField(out, "lead_byte", *entry.leadByte);
  // Written as text, because many JSON readers round whole numbers above 2^53.
  if (entry.xxh3) out += ", \"xxh3\": \"" + hashText(*entry.xxh3) + "\"";
  if (const auto& format = entry.wavFormat) {
    out += ", \"wav_format\": {\"encoding\": " + std::to_string(format->encoding);
    appendField(out, "channels", format->channels);
    appendField(out, "sample_rate", format->sampleRate);
    appendField(out, "bits_per_sample", format->bitsPerSample);
    out += '}';
  }
  if (!entry.sharedWith.empty()) {
    out += ", \"shared_with\": [";
    for (std::size_t i = 0; i < entry.sharedWith.size(); ++i) {
      out += i == 0 ? "{\"slot\": " : ", {\"slot\": ";
      out += std::to_string(entry.sharedWith[i].slot);
      out += ", \"file\": " + quoted(entry.sharedWith[i].file) + "}";
    }
    out += ']';
  }
  out += '}';
}
}  // namespace

ManifestEntry describeExtractedEntry(Archive& archive, const ListedEntry& row,
                                     const std::string& path, bool ripperMode, bool unpacked) {
  ManifestEntry entry;
  entry.slot = row.slot;
  entry.item = row.hidden() ? ManifestItem::HiddenEntry : ManifestItem::TableEntry;
  entry.type = row.header.entryType;
  entry.originalSize = row.header.originalSize;
  entry.storedSize = row.header.storedSize;
  entry.file = platform::archiveFileName(path);
  if (!ripperMode) {
    // The first original byte, which "R" replaced. A packed stream that was
    // just unpacked starts with a flag byte and the first byte as it is.
    const bool packed = unpacked && isPackedType(row.header.entryType);
    std::byte first[2] = {};
    archive.readAt(row.offset + kEntryHeaderSize, first);  // there: the entry was just extracted
    entry.leadByte = std::to_integer<std::uint8_t>(first[packed ? 1 : 0]);
  }
  // Hashes what is on the disk under path, so the extracted file must be there in full before this
  // is called.
  const InputFile written(path);
  entry.xxh3 = hashFileBytes(written.file(), written.size());
  if (!ripperMode) {
    if (const WavReading reading = readWav(written.file(), written.size())) {
      entry.wavFormat = *reading.format;
      entry.wavFormat->bytesPerSecond = 0;  // not recorded: a fresh take may differ there
      entry.wavFormat->dataSize = 0;
    }
  }
  return entry;
}

std::string manifestFileName(const std::string& archivePath) {
  return platform::archiveFileName(archivePath) + ".json";
}

void checkManifestName(const std::string& name) {
  try {
    // The result is dropped; only the exception matters here.
    quoted(name);
  } catch (const Json::exception&) {
    throw Failure(FailureKind::BadManifest,
                  "a manifest cannot hold the name \"" + name + "\": it is not UTF-8 text");
  }
}

void writeManifest(const Manifest& manifest, const std::string& path) {
  OutputFile out(path);
  std::string text = "{\"archive\": " + quoted(manifest.archive) + ", \"mode\": \"" +
                     (manifest.ripperMode ? "ripper" : "voice") + "\", ";
  // Left out when false, which is also what parseManifest assumes without the key.
  if (manifest.unpacked) text += "\"unpacked\": true, ";
  if (manifest.tableSlots)
    text += "\"table_slots\": " + std::to_string(*manifest.tableSlots) + ", ";
  text += "\"entries\": [";
  // Written in pieces, so that memory does not grow with the entry count.
  for (std::size_t i = 0; i < manifest.entries.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    appendEntry(text, manifest.entries[i]);
    if (text.size() >= kWriteChunk) {
      out.write(std::as_bytes(std::span(text)));
      text.clear();
    }
  }
  // Closes the list: with no entries it reads "entries": []} on one line. What is left since the
  // last full piece goes out with it.
  text += manifest.entries.empty() ? "]}\n" : "\n]}\n";
  out.write(std::as_bytes(std::span(text)));
  // Comes last, so an entry whose name throws halfway through never gets this far.
  out.commit();
}

}  // namespace zandrop
