#pragma once

// Builds small archives for tests from a table of slots. Entries are laid out
// behind the table in slot order; Raw() slots and Patch() make malformed ones.

#include <cstdint>
#include <string>
#include <vector>

namespace zandrop::test {

struct TestEntry {
  std::string Payload;              // the stored bytes
  std::int32_t OriginalSize = 0;
  std::uint16_t EntryType = 0;
  std::int32_t StoredSizeOverride = 0;  // used when UseStoredSizeOverride
  bool UseStoredSizeOverride = false;
};

class ArchiveBuilder {
 public:
  ArchiveBuilder& Entry(std::string payload, std::uint16_t type = 1,
                        std::int32_t originalSize = -1);  // -1: payload size
  // An entry whose header claims storedSize whatever its payload holds.
  ArchiveBuilder& EntryWithStoredSize(std::string payload, std::int32_t storedSize);
  ArchiveBuilder& Empty();                     // a 0 slot
  ArchiveBuilder& Raw(std::uint32_t value);    // a slot holding exactly value
  ArchiveBuilder& Stop();                      // the stop slot (the file's size)

  // The archive bytes; entries follow the table in the order they were added.
  std::string Build() const;
  // Offset of the n-th entry (0-based, in the order added) in Build()'s output.
  std::int32_t EntryOffset(std::size_t n) const;

 private:
  struct Slot {
    enum Kind { kEntry, kEmpty, kRaw, kStop } kind;
    std::size_t entryIndex = 0;
    std::uint32_t raw = 0;
  };
  std::vector<Slot> slots_;
  std::vector<TestEntry> entries_;
};

// Little-endian encoders for hand-made bytes.
std::string Le32(std::uint32_t value);
std::string Le16(std::uint16_t value);

// Pseudo-random bytes that rarely repeat, so that a shifted or reordered copy shows.
std::string Pattern(std::size_t size);

// A WAV file of the given 16-bit mono samples.
std::string MakeWav(const std::vector<std::int16_t>& samples, std::uint32_t rate = 8000);

}  // namespace zandrop::test
