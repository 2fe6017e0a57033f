#pragma once

// Builds small archives for tests from a table of slots. Entries are laid out
// behind the table in slot order; raw() slots and entryWithStoredSize() make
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
};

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

// A WAV file of the given 16-bit mono samples.
std::string makeWav(const std::vector<std::int16_t>& samples, std::uint32_t rate = 8000);

}  // namespace zandrop::test
