/*
 * Builds a fixed set of small archives in memory, each paired with the IDs a listing of it has to
 * show. Two helpers make the stored bytes, one tagged plain data and one voice clips, and a
 * builder chain lays them out slot by slot. The early cases hold one or two peculiarities each and
 * the last two combine them, so a failure in an early case points at its cause. Bytes and expected
 * IDs are written by hand side by side, so a change to a chain needs the matching change to its
 * IDs.
 */
#include "support/game_archives.h"

#include "support/archive_builder.h"

namespace zandrop::test {

namespace {

// Distinct stored bytes, so that a moved or swapped entry shows.
std::string payload(char tag, std::size_t size) {
  // The tag overwrites the first byte, so size must be at least 1. Payloads of equal size differ
  // at least in that byte.
  std::string bytes = pattern(size + 64).substr(64);
  bytes[0] = tag;
  return bytes;
}

// Every sample has the same value, so clips of different tones differ in all their samples, and
// clips of different lengths also in size.
std::string voiceLine(std::int16_t tone, std::size_t samples) {
  return asStored(makeWav(std::vector<std::int16_t>(samples, tone)));
}

}  // namespace

// Plain IDs number the slots in use, in table order, and an empty slot takes no number. A hidden
// entry is named after a row whose entry it follows, with a counter from 1, as in 1_2.
std::vector<GameArchive> gameShapedArchives() {
  std::vector<GameArchive> archives;
  // Three slots, but two IDs: the empty slot in the middle is skipped, so the entry tagged b is 2,
  // not 3.
  archives.push_back({"the plain layout",
                      ArchiveBuilder()
                          .entry(payload('a', 20), 0)
                          .empty()
                          .entry(payload('b', 7), 1, 30)
                          .stop()
                          .build(),
                      false,
                      {"1", "2"}});
  // The entries tagged h and i follow row 1 and become 1_1 and 1_2, and j follows row 3 and
  // becomes 3_1. Nothing hidden follows row 2, so there is no 2_1.
  archives.push_back({"hidden entries after an entry",
                      ArchiveBuilder()
                          .entry(payload('a', 12), 0)
                          .hidden(payload('h', 9))
                          .hidden(payload('i', 3), 2, 40)
                          .entry(payload('b', 5), 1, 9)
                          .entry(payload('c', 8), 0)
                          .hidden(payload('j', 1), 1, 1)
                          .stop()
                          .build(),
                      false,
                      {"1", "2", "3", "1_1", "1_2", "3_1"}});
  // Three entries give three IDs and none with an underscore: even the hidden entry before the
  // tail gets no ID, because the bytes after it spoil the gap.
  archives.push_back({"bytes of no entry: behind the table, between entries, at the end",
                      ArchiveBuilder()
                          .gap("PAD!")
                          .entry(payload('a', 10), 0)
                          .gap("junk between")
                          .entry(payload('b', 6), 0)
                          // A header of a type no entry has: bytes, not a hidden entry.
                          .gap(encodedEntry("xyz", 3))
                          .entry(payload('c', 6), 0)
                          // A hidden entry, then bytes: the whole gap is bytes.
                          .hidden("hidden")
                          .gap("tail")
                          .stop()
                          .build(),
                      false,
                      {"1", "2", "3"}});
  // The argument of shared() counts entries, not slots: shared(1) means the one tagged b, although
  // slot 1 is the empty one. Each sharing slot still gets a row of its own, so two entries fill
  // five rows.
  archives.push_back({"slots that share an entry",
                      ArchiveBuilder()
                          .entry(payload('a', 11), 0)
                          .empty()
                          .shared(0)
                          .entry(payload('b', 4), 0)
                          .shared(1)
                          .shared(0)
                          .stop()
                          .build(),
                      false,
                      {"1", "2", "3", "4", "5"}});
  // Only the entry at index 3 keeps its place in this order. The IDs stay 1 to 5 because they
  // follow the table, not the position in the file.
  archives.push_back({"entries out of slot order",
                      ArchiveBuilder()
                          .entry(payload('a', 9), 0)
                          .entry(payload('b', 3), 0)
                          .entry(payload('c', 14), 2, 50)
                          .entry(payload('d', 1), 0)
                          .entry(payload('e', 6), 0)
                          .fileOrder({4, 2, 0, 3, 1})
                          .stop()
                          .build(),
                      false,
                      {"1", "2", "3", "4", "5"}});
  // The zero bytes come from a count and a character, since a literal of zeros would end at its
  // first one. The file order names three entries, as empty and sharing slots have no bytes of
  // their own to place.
  archives.push_back({"everything at once",
                      ArchiveBuilder()
                          .gap(std::string(3, '\0'))
                          .entry(payload('a', 13), 0)
                          .hidden(payload('h', 4))
                          .empty()
                          .entry(payload('b', 7), 1, 20)
                          .gap("??")
                          .shared(0)
                          .entry(payload('c', 5), 0)
                          .hidden(payload('i', 2), 2, 9)
                          .hidden(payload('j', 6))
                          .shared(2)
                          .fileOrder({2, 0, 1})
                          .stop()
                          .build(),
                      false,
                      {"1", "2", "3", "4", "5", "5_1", "5_2", "1_1"}});
  // Row 2 shares the entry of row 1, so the second clip is row 3 and the entry that is no sound is
  // row 4. The hidden clips appear once, under row 1, although two rows point at the entry before
  // them.
  archives.push_back({"a voice archive with everything at once",
                      ArchiveBuilder()
                          .gap("pad")
                          .entry(voiceLine(100, 6), 0)
                          .hidden(voiceLine(200, 3))
                          .hidden(voiceLine(300, 2))
                          .shared(0)
                          .entry(voiceLine(400, 5), 0)
                          .gap("\x01\x02")
                          // Real voice archives hold entries that are no WAV files.
                          .entry("not a sound", 0)
                          .hidden("nor this")
                          .fileOrder({1, 0, 2})
                          .stop()
                          .build(),
                      true,
                      {"1", "2", "3", "4", "1_1", "1_2", "4_1"}});
  return archives;
}

}  // namespace zandrop::test
