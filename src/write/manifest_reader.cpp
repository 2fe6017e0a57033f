// Reading a manifest: the JSON text checked key by key and entry by entry,
// and every problem named.

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>
#include <span>
#include <string_view>

#include "archive/layout.h"
#include "base/failure.h"
#include "extract/copy_range.h"
#include "write/content_hash.h"
#include "write/input_file.h"
#include "write/manifest.h"
#include "write/streamed_json.h"

namespace zandrop {

namespace {

using Json = nlohmann::json;

// The keys a manifest may hold, at the top, in each entry and in each slot an
// entry is shared with; any other key is refused, so that a mistyped one
// cannot change an archive unnoticed.
constexpr std::array<std::string_view, 5> kTopKeys = {"archive", "mode", "table_slots", "unpacked",
                                                      "entries"};
// The keys of all three kinds of item together. Which of them may stand side by side is checked
// later, in readEntry and readBytesItem.
constexpr std::array<std::string_view, 12> kEntryKeys = {
    "slot", "hidden_after_slot", "type",        "original_size", "stored_size", "file", "lead_byte",
    "xxh3", "wav_format",        "shared_with", "bytes",         "bytes_file"};
constexpr std::array<std::string_view, 2> kSharingKeys = {"slot", "file"};
// The byte rate and data size of a WavFormat have no key, as describeExtractedEntry sets both to 0
// and does not record them.
constexpr std::array<std::string_view, 4> kWavFormatKeys = {"encoding", "channels", "sample_rate",
                                                            "bits_per_sample"};

// A text as JSON writes it, quotes and escapes included.
std::string quoted(const std::string& text) { return Json(text).dump(); }

// The bytes a hexadecimal text stands for; nothing when it is not one.
std::optional<std::string> bytesOfHex(std::string_view text) {
  // An empty text passes and gives an empty string, which differs from nothing: "bytes": "" is a
  // valid item of no bytes.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes(text.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned value = 0;
    const auto* first = text.data() + 2 * i;
    const auto [stop, error] = std::from_chars(first, first + 2, value, 16);
    // from_chars reports success as soon as one digit fits, so "4g" would pass as 4 without the
    // check that both characters were used. That check refuses "0x" as well, which stops at the x.
    if (error != std::errc() || stop != first + 2) return std::nullopt;
    bytes[i] = static_cast<char>(value);
  }
  return bytes;
}

// The fewest single-character insertions, deletions and substitutions that
// turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);  // distances from a's first i characters
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the value up and to the left, which the row loses once row[j - 1] is overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The three choices are dropping a's character, inserting b's, and replacing one by the
      // other, which costs nothing when they are equal. "slto" against "slot" ends at 2, one for
      // each swapped letter.
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row.back();
}

// The known key an unknown one was probably meant to be: the nearest within
// two edits (letter case aside), else one it is the start of; empty when none
// is that close.
std::string_view closeKey(std::string_view key, std::span<const std::string_view> known) {
  // The known keys are all lower case, so lowering this side alone makes the comparison ignore
  // case.
  std::string lower(key);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string_view nearest;
  // One more than the two edits allowed, since a candidate must be strictly nearer. On a tie the
  // earlier key in the list stays: "Slots" becomes "slots" and finds "slot" at distance 1.
  std::size_t nearestDistance = 3;
  for (const std::string_view candidate : known) {
    if (const std::size_t distance = editDistance(lower, candidate); distance < nearestDistance) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  // An empty key must stop here, because every known key starts with the empty text and the first
  // would be suggested.
  if (!nearest.empty() || lower.empty()) return nearest;
  // Catches keys cut short by more than two letters: "orig" is nine edits from "original_size" but
  // is its start.
  const auto begun = std::ranges::find_if(
      known, [&](std::string_view candidate) { return candidate.starts_with(lower); });
  return begun == known.end() ? std::string_view() : *begun;
}

// Refuses the first key of object that is not one of known, naming it and the
// known key it is closest to.
void checkKeys(const JsonValue& object, std::span<const std::string_view> known,
               const std::string& where) {
  for (const JsonField& member : object.members) {
    const std::string& key = member.key;
    if (std::ranges::find(known, key) != known.end()) continue;
    // where brings its own colon and space, and is empty for the top-level keys.
    std::string problem = where + "unknown key " + quoted(key);
    if (const std::string_view close = closeKey(key, known); !close.empty())
      problem += " (did you mean \"" + std::string(close) + "\"?)";
    // Problems in the content are thrown as std::invalid_argument without the path; readManifest
    // catches them and adds it.
    throw std::invalid_argument(problem);
  }
}

// A whole number from the manifest within [low, high], or a message saying
// what it should have been.
template <typename Number>
std::optional<Number> readNumber(const JsonValue& object, const char* key, long long low,
                                 long long high, const std::string& where) {
  // A missing key gives nothing and is left to the caller to judge; a key with a wrong value
  // throws. The caller must choose low and high within Number's range, as the cast at the end
  // relies on it.
  const JsonValue* field = object.member(key);
  if (!field) return std::nullopt;
  using Kind = JsonValue::Kind;
  // An unsigned value is compared with high before it is cast to long long, so one above the
  // signed range is refused rather than turned negative. high itself must not be negative, or its
  // cast would let nearly everything through. A value that is neither kind of whole number fails
  // the second branch.
  const bool inRange =
      field->kind == Kind::Unsigned
          ? field->counted <= static_cast<unsigned long long>(high) &&
                static_cast<long long>(field->counted) >= low
          : field->kind == Kind::Signed && field->whole >= low && field->whole <= high;
  if (!inRange)
    throw std::invalid_argument(where + ": \"" + key + "\" must be a whole number from " +
                                std::to_string(low) + " to " + std::to_string(high));
  return static_cast<Number>(field->kind == Kind::Unsigned ? static_cast<long long>(field->counted)
                                                           : field->whole);
}

// A file name from the manifest: a string that is not empty.
std::string readFileName(const JsonValue& object, const char* key, const std::string& where) {
  const JsonValue* file = object.member(key);
  if (!file) throw std::invalid_argument(where + ": \"" + key + "\" is missing");
  if (!file->isText() || file->text.empty())
    throw std::invalid_argument(where + ": \"" + key + "\" must be a file name");
  return file->text;
}

// Bytes of no entry: inline in hexadecimal, or in a file.
ManifestEntry readBytesItem(const JsonValue& object, const std::string& where) {
  ManifestEntry entry;
  entry.item = ManifestItem::Bytes;
  // checkKeys has already passed these keys as known ones; this refuses those that belong to an
  // entry, such as "slot" or "type".
  for (const JsonField& member : object.members)
    if (member.key != "bytes" && member.key != "bytes_file")
      throw std::invalid_argument(where + ": \"" + member.key +
                                  "\" does not belong with bytes of no entry");
  // Equal answers mean both keys or neither, so exactly one is present below.
  if (object.hasMember("bytes") == object.hasMember("bytes_file"))
    throw std::invalid_argument(where + ": give either \"bytes\" or \"bytes_file\"");
  if (object.hasMember("bytes_file")) {
    entry.file = readFileName(object, "bytes_file", where);
    return entry;
  }
  // A value that is not text leaves entry.bytes unset, just as bad hexadecimal does, so both end
  // in the same message.
  if (const JsonValue& hex = *object.member("bytes"); hex.isText())
    entry.bytes = bytesOfHex(hex.text);
  if (!entry.bytes)
    throw std::invalid_argument(where +
                                ": \"bytes\" must be bytes in hexadecimal, two digits each");
  return entry;
}

// A missing list and an empty one give the same result, so an empty "shared_with" passes in a
// plain manifest too. Slots are held only to the general limit here; checkLayoutEntries compares
// them with the table and looks for duplicates once the whole manifest is read.
std::vector<SharingSlot> readSharingSlots(const JsonValue& object, const std::string& where) {
  std::vector<SharingSlot> slots;
  const JsonValue* list = object.member("shared_with");
  if (!list) return slots;
  if (!list->isList())
    throw std::invalid_argument(where + ": \"shared_with\" must be a list of slots and files");
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    const JsonValue& sharing = list->items[i];
    // Names the exact place in messages, for example entries[3].shared_with[0].
    const std::string at = where + ".shared_with[" + std::to_string(i) + "]";
    if (!sharing.isObject()) throw std::invalid_argument(at + " is not an object");
    checkKeys(sharing, kSharingKeys, at + ": ");
    const auto slot = readNumber<std::uint16_t>(sharing, "slot", 0, kLastEntrySlot, at);
    if (!slot) throw std::invalid_argument(at + ": \"slot\" is missing");
    slots.push_back({*slot, readFileName(sharing, "file", at)});
  }
  return slots;
}

// The WAV format an extracted file had: all four numbers, none other.
std::optional<WavFormat> readWavFormat(const JsonValue& object, const std::string& where) {
  const JsonValue* format = object.member("wav_format");
  if (!format) return std::nullopt;
  const std::string at = where + ".wav_format";
  if (!format->isObject()) throw std::invalid_argument(at + " is not an object");
  checkKeys(*format, kWavFormatKeys, at + ": ");
  // Reads each number as long long, which holds the largest limit used, 0xFFFFFFFF. The limit
  // passed in matches the field's width, so the narrowing casts below lose nothing.
  const auto required = [&](const char* key, long long high) {
    const auto value = readNumber<long long>(*format, key, 0, high, at);
    if (!value) throw std::invalid_argument(at + ": \"" + key + "\" is missing");
    return *value;
  };
  constexpr long long k16Bits = 0xFFFF;
  WavFormat read;
  read.encoding = static_cast<std::uint16_t>(required("encoding", k16Bits));
  read.channels = static_cast<std::uint16_t>(required("channels", k16Bits));
  read.sampleRate = static_cast<std::uint32_t>(required("sample_rate", 0xFFFFFFFFLL));
  read.bitsPerSample = static_cast<std::uint16_t>(required("bits_per_sample", k16Bits));
  return read;
}

// Checks what one entry's object can show by itself. It runs while the text is still being parsed,
// when "mode" and "table_slots" may not have been read yet, so rules that depend on them or on
// other entries wait until the end of parseManifest.
ManifestEntry readEntry(const JsonValue& object, std::size_t index) {
  const std::string where = "entries[" + std::to_string(index) + "]";
  if (!object.isObject()) throw std::invalid_argument(where + " is not an object");
  checkKeys(object, kEntryKeys, "manifest entry " + std::to_string(index) + ": ");
  if (object.hasMember("bytes") || object.hasMember("bytes_file"))
    return readBytesItem(object, where);
  ManifestEntry entry;
  const bool hidden = object.hasMember("hidden_after_slot");
  // "shared_with" is refused too, since it lists further slots pointing at an entry and no slot
  // points at a hidden one.
  if (hidden && (object.hasMember("slot") || object.hasMember("shared_with")))
    throw std::invalid_argument(where + ": a hidden entry has no slot of its own");
  const char* slotKey = hidden ? "hidden_after_slot" : "slot";
  const auto slot = readNumber<std::uint16_t>(object, slotKey, 0, kLastEntrySlot, where);
  // Only "slot" can be missing here, because hidden is set by the presence of the other key.
  if (!slot) throw std::invalid_argument(where + ": \"slot\" is missing");
  entry.slot = *slot;
  entry.item = hidden ? ManifestItem::HiddenEntry : ManifestItem::TableEntry;
  entry.type = readNumber<std::uint16_t>(object, "type", 0, 65535, where);
  constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
  constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
  // The sizes are held to the range of their type alone, negative values included.
  entry.originalSize =
      readNumber<std::int32_t>(object, "original_size", kInt32Min, kInt32Max, where);
  entry.storedSize = readNumber<std::int32_t>(object, "stored_size", kInt32Min, kInt32Max, where);
  entry.leadByte = readNumber<std::uint8_t>(object, "lead_byte", 0, 255, where);
  if (const JsonValue* hash = object.member("xxh3")) {
    // Text that does not parse leaves the hash unset, like a value that is not text, and the check
    // below refuses both.
    if (hash->isText()) entry.xxh3 = parseHashText(hash->text);
    if (!entry.xxh3)
      throw std::invalid_argument(where + ": \"xxh3\" must be 16 hexadecimal digits");
  }
  entry.file = readFileName(object, "file", where);
  entry.wavFormat = readWavFormat(object, where);
  entry.sharedWith = readSharingSlots(object, where);
  return entry;
}

// A plain manifest: entries at increasing slots, written in the plain layout.
void checkPlainEntries(const Manifest& manifest) {
  for (std::size_t i = 0; i < manifest.entries.size(); ++i) {
    const ManifestEntry& entry = manifest.entries[i];
    const std::string where = "entries[" + std::to_string(i) + "]";
    // The plain layout has no place for hidden entries, loose bytes or shared entries, so an item
    // of these kinds is refused by the key that gives it away.
    if (entry.item != ManifestItem::TableEntry || !entry.sharedWith.empty()) {
      const char* key = entry.item == ManifestItem::HiddenEntry ? "hidden_after_slot"
                        : entry.item == ManifestItem::Bytes ? (entry.bytes ? "bytes" : "bytes_file")
                                                            : "shared_with";
      throw std::invalid_argument(where + ": \"" + key +
                                  "\" belongs to a manifest with \"table_slots\"");
    }
    // Comparing neighbours is enough to rule out duplicates anywhere. Slots 0, 2, 5 pass, gaps
    // included; 0, 2, 2 fails at the third entry. LayoutWriter::add needs this order.
    if (i > 0 && entry.slot <= manifest.entries[i - 1].slot)
      throw std::invalid_argument(
          where + ": slot " + std::to_string(entry.slot) + " does not come after slot " +
          std::to_string(manifest.entries[i - 1].slot) + ": slots must increase");
  }
}

// A layout manifest: every slot an entry slot of its table, each given once.
void checkLayoutEntries(const Manifest& manifest) {
  // Needs tableSlots to be set. parseManifest has already limited it to kSlotLimit, which bounds
  // this vector.
  std::vector<bool> given(*manifest.tableSlots, false);
  const auto take = [&](std::uint16_t slot, const std::string& where) {
    // The last slot is the stop slot: in a table of 6, slots 0 to 4 are entry slots and 5 is
    // refused, as 5 + 1 reaches 6. A table of 1 has no entry slot at all. This must come before
    // given[slot], which a larger slot would index past the end.
    if (slot + 1u >= *manifest.tableSlots)
      throw std::invalid_argument(where + ": slot " + std::to_string(slot) +
                                  " is not an entry slot of a table of " +
                                  std::to_string(*manifest.tableSlots) + " slots");
    if (given[slot])
      throw std::invalid_argument(where + ": slot " + std::to_string(slot) + " is given twice");
    given[slot] = true;
  };
  for (std::size_t i = 0; i < manifest.entries.size(); ++i) {
    const ManifestEntry& entry = manifest.entries[i];
    // The slot of a hidden entry is that of the entry it follows, so taking it here would refuse
    // it as given twice. Bytes have no slot.
    if (entry.item != ManifestItem::TableEntry) continue;
    const std::string where = "entries[" + std::to_string(i) + "]";
    take(entry.slot, where);
    // Runs after the entry's own slot is taken, so an entry listed as sharing with itself is
    // refused as well.
    for (const SharingSlot& sharing : entry.sharedWith) take(sharing.slot, where);
  }
}

// Opening happens outside the try block, so a failure there passes on as it is. A failure while
// reading is replaced by the one for a file that cannot be opened, so the caller sees a single
// kind of message.
std::string wholeFile(const std::string& path) {
  const InputFile file(path);
  std::string text(static_cast<std::size_t>(file.size()), '\0');
  try {
    readExactly(file.file(), 0, std::as_writable_bytes(std::span(text)));
  } catch (const Failure&) {
    throw cannotOpenInput(path);
  }
  return text;
}

// Parses the manifest's text. Each entry is checked and turned into a
// ManifestEntry as soon as it is read, so memory holds one entry in JSON form
// at a time, however many the manifest lists.
Manifest parseManifest(const std::string& text) {
  Manifest manifest;
  // The callback runs during parsing, so a faulty entry is reported before a problem at the top
  // level, such as a missing "mode". Entries arrive in file order, which checkPlainEntries and the
  // index in messages depend on.
  const JsonValue top =
      parseStreamedJson(text, "entries", [&](const JsonValue& entry, std::size_t index) {
        manifest.entries.push_back(readEntry(entry, index));
      });
  if (!top.isObject()) throw std::invalid_argument("not a manifest: the text is not a JSON object");
  checkKeys(top, kTopKeys, "");
  const JsonValue* mode = top.member("mode");
  if (!mode) throw std::invalid_argument("\"mode\" is missing");
  if (!mode->isText() || (mode->text != "voice" && mode->text != "ripper"))
    throw std::invalid_argument("\"mode\" must be \"voice\" or \"ripper\"");
  manifest.ripperMode = mode->text == "ripper";
  const JsonValue* entries = top.member("entries");
  if (!entries) throw std::invalid_argument("\"entries\" is missing");
  if (!entries->isList()) throw std::invalid_argument("\"entries\" must be an array");
  // The name is optional, and a value that is not text is passed over, leaving it empty.
  if (const JsonValue* archive = top.member("archive"); archive && archive->isText())
    manifest.archive = archive->text;
  // Whether this key is present decides which set of rules the entries must meet below.
  manifest.tableSlots = readNumber<std::uint32_t>(top, "table_slots", 1, kSlotLimit, "manifest");
  if (const JsonValue* unpacked = top.member("unpacked")) {
    if (unpacked->kind != JsonValue::Kind::Boolean)
      throw std::invalid_argument("\"unpacked\" must be true or false");
    manifest.unpacked = unpacked->counted != 0;
  }

  if (manifest.tableSlots)
    checkLayoutEntries(manifest);
  else
    checkPlainEntries(manifest);
  // Has to wait for "mode", which may stand after "entries" in the text. When an entry has both
  // keys, the message names "lead_byte".
  for (std::size_t i = 0; i < manifest.entries.size(); ++i) {
    const ManifestEntry& entry = manifest.entries[i];
    if (manifest.ripperMode && (entry.leadByte || entry.wavFormat))
      throw std::invalid_argument("entries[" + std::to_string(i) + "]: \"" +
                                  (entry.leadByte ? "lead_byte" : "wav_format") +
                                  "\" belongs to voice manifests only");
  }
  return manifest;
}

}  // namespace

Manifest readManifest(const std::string& path) {
  // Read outside the try block: a file that cannot be read keeps its own failure and is not
  // reported as a bad manifest.
  const std::string text = wholeFile(path);
  try {
    return parseManifest(text);
  } catch (const Json::parse_error& error) {
    // The library's text starts with its own error code in brackets.
    std::string what = error.what();
    if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    throw badManifest(path, "not JSON: " + what);
  } catch (const std::invalid_argument& problem) {
    throw badManifest(path, problem.what());
  }
}

}  // namespace zandrop
