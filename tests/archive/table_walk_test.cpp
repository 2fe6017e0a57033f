#include "archive/table_walk.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace zandrop::test {
namespace {

struct Visit {
  std::uint16_t Slot = 0;
  std::int32_t Offset = 0;
  bool operator==(const Visit&) const = default;
};

void PrintTo(const Visit& visit, std::ostream* out) {
  *out << "{slot " << visit.Slot << ", offset " << visit.Offset << "}";
}

struct WalkRecord {
  std::uint32_t Turns = 0;     // TurnStart calls
  std::uint32_t StopAsks = 0;  // StopRequested calls
  std::uint32_t PerTurns = 0;  // PerTurn calls
  std::vector<Visit> Entries;
  std::string Log;  // one letter per step: T(urnStart), S(topRequested), P(erTurn), E(ntry)
};

// Walks with every step recorded. PerTurn requests the stop on its call number
// stopOnPerTurn (1-based). A walk that runs past the slot limit is stopped so
// that a wrap-around shows up as a wrong count instead of a hang.
WalkRecord Walk(TArchive& archive,
                std::uint32_t stopOnPerTurn = std::numeric_limits<std::uint32_t>::max()) {
  WalkRecord record;
  bool stop = false;
  TableWalkSteps steps;
  steps.TurnStart = [&] {
    ++record.Turns;
    record.Log += 'T';
  };
  steps.StopRequested = [&] {
    ++record.StopAsks;
    record.Log += 'S';
    return stop || record.StopAsks > kSlotLimit;
  };
  steps.PerTurn = [&] {
    ++record.PerTurns;
    record.Log += 'P';
    if (record.PerTurns == stopOnPerTurn) stop = true;
  };
  steps.OnEntry = [&](std::uint16_t slot, std::int32_t offset) {
    record.Entries.push_back({slot, offset});
    record.Log += 'E';
  };
  WalkOffsetTable(archive, steps);
  return record;
}

// The log split into turns, with PerTurn and the entry put in one order:
// which of the two comes first within a turn does not matter to callers.
std::vector<std::string> Turns(const std::string& log) {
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
  std::string Name;
  std::string Bytes;
  std::vector<Visit> Entries;
  // Slots read that did not end the walk: each is asked about a stop request
  // and gets its PerTurn. The stop slot, when met, is read on top of these.
  std::uint32_t Passed;
};

std::vector<WalkCase> WalkCases() {
  std::vector<WalkCase> cases;

  cases.push_back({"size-0 file: slot 0 reads 0, which is the file size", "", {}, 0});

  {
    ArchiveBuilder b;
    b.Stop().Entry("never");
    cases.push_back({"stop slot first", b.Build(), {}, 0});
  }
  {
    ArchiveBuilder b;
    b.Entry("a").Empty().Stop().Entry("after the stop").Entry("b");
    cases.push_back({"stop slot mid-table hides later slots", b.Build(),
                     {{0, b.EntryOffset(0)}}, 2});
  }
  {
    ArchiveBuilder b;
    b.Empty().Entry("a").Empty().Empty().Entry("b").Stop();
    cases.push_back({"empty slots keep their slot numbers", b.Build(),
                     {{1, b.EntryOffset(0)}, {4, b.EntryOffset(1)}}, 5});
  }
  {
    ArchiveBuilder b;
    b.Raw(0xFFFFFFF0u).Stop();
    cases.push_back({"slot 0xFFFFFFF0 is an entry at offset -16", b.Build(), {{0, -16}}, 1});
  }

  // Without a stop slot every one of the 65,536 slots is read; those past the
  // end read as empty. The partial slot takes the remaining bytes as its low
  // bytes, without sign extension.
  cases.push_back({"7-byte file: partial slot, then empty slots up to the limit",
                   Le32(100) + std::string("\xFF\xFF\xFF", 3),
                   {{0, 100}, {1, 0x00FFFFFF}}, kSlotLimit});
  cases.push_back({"6-byte file: partial slot equal to the size is the stop slot",
                   Le32(0) + std::string("\x06\x00", 2), {}, 1});

  {
    // Slot 65,536 would be the stop slot, but slot numbers end at 65,535.
    WalkCase full{"no stop slot among 65,536 slots", "", {}, kSlotLimit};
    for (std::uint32_t s = 0; s < kSlotLimit; ++s) {
      full.Bytes += Le32(0x10000 + s);
      full.Entries.push_back({static_cast<std::uint16_t>(s), static_cast<std::int32_t>(0x10000 + s)});
    }
    full.Bytes += Le32(4 * (kSlotLimit + 1));
    cases.push_back(std::move(full));
  }
  return cases;
}

TEST(TableWalkTest, VisitsTheTable) {
  TempDir dir;
  for (const auto& c : WalkCases()) {
    SCOPED_TRACE(c.Name);
    TArchive archive = OpenArchive(dir.Write("case.hqr", c.Bytes));
    const auto record = Walk(archive);
    EXPECT_EQ(record.Entries, c.Entries);
    EXPECT_EQ(record.StopAsks, c.Passed);
    EXPECT_EQ(record.PerTurns, c.Passed);

    // Only OnEntry is required; the other steps may be left empty.
    std::vector<Visit> entries;
    TableWalkSteps onlyEntries;
    onlyEntries.OnEntry = [&](std::uint16_t slot, std::int32_t offset) {
      // Slot numbers only grow: a repeat means the walk wrapped round, and
      // without a stop step nothing else would end it.
      if (!entries.empty() && slot <= entries.back().Slot)
        throw std::runtime_error("slot " + std::to_string(slot) + " came again");
      entries.push_back({slot, offset});
    };
    EXPECT_NO_THROW(WalkOffsetTable(archive, onlyEntries));
    EXPECT_EQ(entries, c.Entries);
  }
}

TEST(TableWalkTest, StepsRunInTurnOrder) {
  TempDir dir;
  ArchiveBuilder b;
  b.Entry("a").Empty().Stop();
  TArchive archive = OpenArchive(dir.Write("order.hqr", b.Build()));

  // Each turn starts before its slot is read and asks for a stop before it
  // delivers anything; the turn that meets the stop slot ends right there.
  EXPECT_EQ(Turns(Walk(archive).Log), (std::vector<std::string>{"TSEP", "TSP", "T"}));
}

TEST(TableWalkTest, StopRequestEndsTheWalkAtTheNextTurn) {
  TempDir dir;
  ArchiveBuilder b;
  b.Entry("0").Entry("1").Entry("2").Entry("3").Entry("4").Stop();
  TArchive archive = OpenArchive(dir.Write("stop.hqr", b.Build()));

  // The stop is requested during the third turn: that turn's entry still
  // comes, the fourth turn starts and ends at its stop test.
  const auto record = Walk(archive, 3);
  EXPECT_EQ(record.Entries,
            (std::vector<Visit>{{0, b.EntryOffset(0)}, {1, b.EntryOffset(1)}, {2, b.EntryOffset(2)}}));
  EXPECT_EQ(record.Turns, 4u);
  EXPECT_EQ(record.PerTurns, 3u);
  EXPECT_EQ(Turns(record.Log).back(), "TS");
}

TEST(TableWalkTest, StopRequestedBeforeTheFirstTurnDeliversNothing) {
  TempDir dir;
  ArchiveBuilder b;
  b.Entry("a").Stop();
  TArchive archive = OpenArchive(dir.Write("stop.hqr", b.Build()));

  std::vector<Visit> entries;
  TableWalkSteps steps;
  steps.StopRequested = [] { return true; };
  steps.PerTurn = [] { ADD_FAILURE() << "PerTurn after a stop request"; };
  steps.OnEntry = [&](std::uint16_t slot, std::int32_t offset) { entries.push_back({slot, offset}); };
  WalkOffsetTable(archive, steps);
  EXPECT_TRUE(entries.empty());
}

TEST(TableWalkTest, AnExceptionFromAStepEndsTheWalk) {
  TempDir dir;
  ArchiveBuilder b;
  b.Entry("a").Entry("b").Entry("c").Stop();
  TArchive archive = OpenArchive(dir.Write("throw.hqr", b.Build()));

  int turns = 0;
  TableWalkSteps steps;
  steps.TurnStart = [&] { ++turns; };
  steps.OnEntry = [](std::uint16_t slot, std::int32_t) {
    if (slot == 1) throw std::runtime_error("entry failed");
  };
  EXPECT_THROW(WalkOffsetTable(archive, steps), std::runtime_error);
  EXPECT_EQ(turns, 2);
}

// Bytes 0..16: a 4-byte lead, a full header at 4, then 3 spare bytes.
std::string HeaderFile() {
  return std::string("\xAA\xBB\xCC\xDD", 4) + Le32(1000) + Le32(0xFFFFFFFEu) + Le16(0xBEEF) +
         std::string("\x01\x02\x03", 3);
}

TEST(TableWalkTest, ReadSlotReadsZerosPastTheEnd) {
  TempDir dir;
  TArchive archive = OpenArchive(dir.Write("slots.hqr", HeaderFile()));
  struct Case {
    std::uint16_t Slot;
    std::int32_t Value;
  };
  const std::vector<Case> cases = {
      {0, static_cast<std::int32_t>(0xDDCCBBAAu)},  // signed
      {4, 0x00000003},                              // 1 byte left: the low byte
      {5, 0},
      {65535, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.Slot));
    EXPECT_EQ(ReadSlot(archive, c.Slot), c.Value);
  }
}

TEST(TableWalkTest, ReadEntryHeaderReadsZerosPastTheEndAndBeforeTheStart) {
  TempDir dir;
  TArchive archive = OpenArchive(dir.Write("headers.hqr", HeaderFile()));
  struct Case {
    std::string Name;
    std::int32_t Offset;
    EntryHeader Header;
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
    SCOPED_TRACE(c.Name);
    const auto header = ReadEntryHeader(archive, c.Offset);
    EXPECT_EQ(header.OriginalSize, c.Header.OriginalSize);
    EXPECT_EQ(header.StoredSize, c.Header.StoredSize);
    EXPECT_EQ(header.EntryType, c.Header.EntryType);
  }
}

}  // namespace
}  // namespace zandrop::test
