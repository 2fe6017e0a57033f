#include "archive/table_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

struct Visit {
  std::uint16_t slot = 0;
  std::int32_t offset = 0;
  bool operator==(const Visit&) const = default;
};

void PrintTo(const Visit& visit, std::ostream* out) {
  *out << "{slot " << visit.slot << ", offset " << visit.offset << "}";
}

struct WalkRecord {
  std::uint32_t turns = 0;     // turnStart calls
  std::uint32_t stopAsks = 0;  // stopRequested calls
  std::uint32_t perTurns = 0;  // perTurn calls
  std::vector<Visit> entries;
  std::string log;  // one letter per step: T(urnStart), S(topRequested), P(erTurn), E(ntry)
  WalkEnd end = WalkEnd::StopRequested;
};

// Walks with every step recorded. perTurn requests the stop on its call number
// stopOnPerTurn (1-based). A walk that runs past the slot limit is stopped so
// that a wrap-around shows up as a wrong count instead of a hang.
WalkRecord walk(Archive& archive,
                std::uint32_t stopOnPerTurn = std::numeric_limits<std::uint32_t>::max()) {
  WalkRecord record;
  bool stop = false;
  TableWalkSteps steps;
  steps.turnStart = [&] {
    ++record.turns;
    record.log += 'T';
  };
  steps.stopRequested = [&] {
    ++record.stopAsks;
    record.log += 'S';
    return stop || record.stopAsks > kSlotLimit;
  };
  steps.perTurn = [&] {
    ++record.perTurns;
    record.log += 'P';
    if (record.perTurns == stopOnPerTurn) stop = true;
  };
  steps.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    record.entries.push_back({slot, offset});
    record.log += 'E';
  };
  record.end = walkOffsetTable(archive, steps);
  return record;
}

// The log split into turns, with perTurn and the entry put in one order:
// which of the two comes first within a turn does not matter to callers.
std::vector<std::string> turns(const std::string& log) {
  std::vector<std::string> turns;
  for (char step : log) {
    if (step == 'T' || turns.empty()) turns.emplace_back();
    turns.back() += step;
  }
  for (auto& turn : turns) {
    auto tail = turn.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, turn.size()));
    std::sort(tail, turn.end());
  }
  return turns;
}

struct WalkCase {
  std::string name;
  std::string bytes;
  std::vector<Visit> entries;
  // Slots read that did not end the walk: each is asked about a stop request
  // and gets its perTurn. The stop slot, when met, is read on top of these.
  std::uint32_t passed;
  WalkEnd end = WalkEnd::StopSlot;
};

std::vector<WalkCase> walkCases() {
  std::vector<WalkCase> cases;

  cases.push_back({"size-0 file: slot 0 reads 0, which is the file size", "", {}, 0});

  {
    ArchiveBuilder b;
    b.stop().entry("never");
    cases.push_back({"stop slot first", b.build(), {}, 0});
  }
  {
    ArchiveBuilder b;
    b.entry("a").empty().stop().entry("after the stop").entry("b");
    cases.push_back(
        {"stop slot mid-table hides later slots", b.build(), {{0, b.entryOffset(0)}}, 2});
  }
  {
    ArchiveBuilder b;
    b.empty().entry("a").empty().empty().entry("b").stop();
    cases.push_back({"empty slots keep their slot numbers",
                     b.build(),
                     {{1, b.entryOffset(0)}, {4, b.entryOffset(1)}},
                     5});
  }
  {
    ArchiveBuilder b;
    b.raw(0xFFFFFFF0u).stop();
    cases.push_back({"slot 0xFFFFFFF0 is an entry at offset -16", b.build(), {{0, -16}}, 1});
  }

  // Without a stop slot every one of the 65,536 slots is read; those past the
  // end read as empty. The partial slot takes the remaining bytes as its low
  // bytes, without sign extension.
  cases.push_back({"7-byte file: partial slot, then empty slots up to the limit",
                   le32(100) + std::string("\xFF\xFF\xFF", 3),
                   {{0, 100}, {1, 0x00FFFFFF}},
                   kSlotLimit,
                   WalkEnd::SlotsRanOut});
  cases.push_back({"6-byte file: partial slot equal to the size is the stop slot",
                   le32(0) + std::string("\x06\x00", 2),
                   {},
                   1});

  {
    // Slot 65,536 would be the stop slot, but slot numbers end at 65,535.
    WalkCase full{"no stop slot among 65,536 slots", "", {}, kSlotLimit, WalkEnd::SlotsRanOut};
    for (std::uint32_t s = 0; s < kSlotLimit; ++s) {
      full.bytes += le32(0x10000 + s);
      full.entries.push_back(
          {static_cast<std::uint16_t>(s), static_cast<std::int32_t>(0x10000 + s)});
    }
    full.bytes += le32(4 * (kSlotLimit + 1));
    cases.push_back(std::move(full));
  }
  return cases;
}

TEST(TableWalkTest, VisitsTheTable) {
  TempDir dir;
  for (const auto& c : walkCases()) {
    SCOPED_TRACE(c.name);
    Archive archive = openArchive(dir.write("case.hqr", c.bytes));
    const auto record = walk(archive);
    EXPECT_EQ(record.entries, c.entries);
    EXPECT_EQ(record.stopAsks, c.passed);
    EXPECT_EQ(record.perTurns, c.passed);
    EXPECT_EQ(record.end, c.end);

    // Only onEntry is required; the other steps may be left empty.
    std::vector<Visit> entries;
    TableWalkSteps onlyEntries;
    onlyEntries.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
      // Slot numbers only grow: a repeat means the walk wrapped round, and
      // without a stop step nothing else would end it.
      if (!entries.empty() && slot <= entries.back().slot)
        throw std::runtime_error("slot " + std::to_string(slot) + " came again");
      entries.push_back({slot, offset});
    };
    EXPECT_NO_THROW(walkOffsetTable(archive, onlyEntries));
    EXPECT_EQ(entries, c.entries);
  }
}

TEST(TableWalkTest, StepsRunInTurnOrder) {
  TempDir dir;
  ArchiveBuilder b;
  b.entry("a").empty().stop();
  Archive archive = openArchive(dir.write("order.hqr", b.build()));

  // Each turn starts before its slot is read and asks for a stop before it
  // delivers anything; the turn that meets the stop slot ends right there.
  EXPECT_EQ(turns(walk(archive).log), (std::vector<std::string>{"TSEP", "TSP", "T"}));
}

TEST(TableWalkTest, StopRequestEndsTheWalkAtTheNextTurn) {
  TempDir dir;
  ArchiveBuilder b;
  b.entry("0").entry("1").entry("2").entry("3").entry("4").stop();
  Archive archive = openArchive(dir.write("stop.hqr", b.build()));

  // The stop is requested during the third turn: that turn's entry still
  // comes, the fourth turn starts and ends at its stop test.
  const auto record = walk(archive, 3);
  EXPECT_EQ(
      record.entries,
      (std::vector<Visit>{{0, b.entryOffset(0)}, {1, b.entryOffset(1)}, {2, b.entryOffset(2)}}));
  EXPECT_EQ(record.turns, 4u);
  EXPECT_EQ(record.perTurns, 3u);
  EXPECT_EQ(turns(record.log).back(), "TS");
  EXPECT_EQ(record.end, WalkEnd::StopRequested);
}

TEST(TableWalkTest, StopRequestedBeforeTheFirstTurnDeliversNothing) {
  TempDir dir;
  ArchiveBuilder b;
  b.entry("a").stop();
  Archive archive = openArchive(dir.write("stop.hqr", b.build()));

  std::vector<Visit> entries;
  TableWalkSteps steps;
  steps.stopRequested = [] { return true; };
  steps.perTurn = [] { ADD_FAILURE() << "PerTurn after a stop request"; };
  steps.onEntry = [&](std::uint16_t slot, std::int32_t offset) {
    entries.push_back({slot, offset});
  };
  walkOffsetTable(archive, steps);
  EXPECT_TRUE(entries.empty());
}

TEST(TableWalkTest, AnExceptionFromAStepEndsTheWalk) {
  TempDir dir;
  ArchiveBuilder b;
  b.entry("a").entry("b").entry("c").stop();
  Archive archive = openArchive(dir.write("throw.hqr", b.build()));

  int turns = 0;
  TableWalkSteps steps;
  steps.turnStart = [&] { ++turns; };
  steps.onEntry = [](std::uint16_t slot, std::int32_t) {
    if (slot == 1) throw std::runtime_error("entry failed");
  };
  EXPECT_THROW(walkOffsetTable(archive, steps), std::runtime_error);
  EXPECT_EQ(turns, 2);
}

// Bytes 0..16: a 4-byte lead, a full header at 4, then 3 spare bytes.
std::string headerFile() {
  return std::string("\xAA\xBB\xCC\xDD", 4) + le32(1000) + le32(0xFFFFFFFEu) + le16(0xBEEF) +
         std::string("\x01\x02\x03", 3);
}

TEST(TableWalkTest, ReadSlotReadsZerosPastTheEnd) {
  TempDir dir;
  Archive archive = openArchive(dir.write("slots.hqr", headerFile()));
  struct Case {
    std::uint16_t slot;
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {0, static_cast<std::int32_t>(0xDDCCBBAAu)},  // signed
      {4, 0x00000003},                              // 1 byte left: the low byte
      {5, 0},
      {65535, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    EXPECT_EQ(readSlot(archive, c.slot), c.value);
  }
}

TEST(TableWalkTest, ReadEntryHeaderReadsZerosPastTheEndAndBeforeTheStart) {
  TempDir dir;
  Archive archive = openArchive(dir.write("headers.hqr", headerFile()));
  struct Case {
    std::string name;
    std::int32_t offset;
    EntryHeader header;
  };
  const std::vector<Case> cases = {
      {"whole header", 4, {1000, -2, 0xBEEF}},
      // Bytes 10..16 exist: the original size is whole, the stored size has its
      // three low bytes, the type none.
      {"header crossing the end", 10, {static_cast<std::int32_t>(0xBEEFFFFFu), 0x00030201, 0}},
      {"header at the end", 17, {0, 0, 0}},
      {"header far past the end", std::numeric_limits<std::int32_t>::max(), {0, 0, 0}},
      // The file's first bytes lie inside these headers but must not be read.
      {"offset -1", -1, {0, 0, 0}},
      {"offset -4", -4, {0, 0, 0}},
      {"most negative offset", std::numeric_limits<std::int32_t>::min(), {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto header = readEntryHeader(archive, c.offset);
    EXPECT_EQ(header.originalSize, c.header.originalSize);
    EXPECT_EQ(header.storedSize, c.header.storedSize);
    EXPECT_EQ(header.entryType, c.header.entryType);
  }
}

}  // namespace
}  // namespace zandrop::test
