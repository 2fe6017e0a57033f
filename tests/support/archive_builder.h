#pragma once

// Builds small archives for tests from a table of slots. Entries are laid out
// behind the table in the order they were added, unless fileOrder() says
// otherwise; shared() slots point at an entry added before, gap() puts bytes
// behind the last entry added (behind the table before the first), hidden()
// an entry no slot points at; raw() slots and entryWithStoredSize() make
// malformed ones.

#include <cstdint>
#include <string>
#include <vector>

namespace zandrop::test {

struct TestEntry {
  std::string payload;  // the stored bytes
  std::int32_t originalSize = 0;
  std::uint16_t entryType = 0;
  std::int32_t storedSizeOverride = 0;  // used when useStoredSizeOverride
  bool useStoredSizeOverride = false;
  std::string after;  // bytes that follow the stored bytes: gaps, hidden entries
};

class ArchiveBuilder {
 public:
  ArchiveBuilder& entry(std::string payload, std::uint16_t type = 1,
                        std::int32_t originalSize = -1);  // -1: payload size
  // An entry whose header claims storedSize whatever its payload holds.
  ArchiveBuilder& entryWithStoredSize(std::string payload, std::int32_t storedSize);
  ArchiveBuilder& empty();                   // a 0 slot
  ArchiveBuilder& raw(std::uint32_t value);  // a slot holding exactly value
  ArchiveBuilder& stop();                    // the stop slot (the file's size)
  ArchiveBuilder& shared(std::size_t n);     // a slot pointing at the n-th entry added
  // Bytes behind the last entry added and what already follows it; before
  // any entry, behind the table.
  ArchiveBuilder& gap(std::string bytes);
  // An entry no slot points at, behind the last entry added and what already
  // follows it.
  ArchiveBuilder& hidden(std::string payload, std::uint16_t type = 0,
                         std::int32_t originalSize = -1);
  // The entries' order in the file, by the order they were added.
  ArchiveBuilder& fileOrder(std::vector<std::size_t> order);

  // The archive bytes; entries follow the table in the order they were added.
  std::string build() const;
  // Offset of the n-th entry (0-based, in the order added) in Build()'s output.
  std::int32_t entryOffset(std::size_t n) const;

 private:
  struct Slot {
    enum Kind { kEntry, kEmpty, kRaw, kStop } kind;
    std::size_t entryIndex = 0;
    std::uint32_t raw = 0;
  };
  std::vector<Slot> slots_;
  std::vector<TestEntry> entries_;
  std::string leading_;             // bytes between the table and the first entry
  std::vector<std::size_t> order_;  // empty: the order added
};

// An entry as a file stores it: its 10-byte header, then payload.
std::string encodedEntry(const std::string& payload, std::uint16_t type = 0,
                         std::int32_t originalSize = -1);

// A table with every kind of row a list shows: entries with their headers,
// an empty slot, headers at a negative offset and past the end (read as
// zeros), a negative stored size, and an entry after the stop slot that is
// never listed.
ArchiveBuilder entriesOfEveryKind();

// Little-endian encoders for hand-made bytes.
std::string le32(std::uint32_t value);
std::string le16(std::uint16_t value);

// Pseudo-random bytes that rarely repeat, so that a shifted or reordered copy shows.
std::string pattern(std::size_t size);

// A WAV file as a voice archive stores it: its first byte replaced.
std::string asStored(std::string wav);

// The bytes an entry of type 1 or 2 stores for original: its packed stream.
std::string packedPayload(const std::string& original, std::uint16_t type);

// A WAV file of the given 16-bit mono samples.
std::string makeWav(const std::vector<std::int16_t>& samples, std::uint32_t rate = 8000);

}  // namespace zandrop::test
