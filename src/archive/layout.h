#pragma once

// The numbers of the archive layout that archive.h describes: 4-byte slots,
// at most 65,536 of them, 10-byte entry headers, and offsets that are signed
// 32-bit values.

#include <cstdint>

namespace zandrop {

inline constexpr std::int64_t kSlotSize = 4;
// Slot numbers are 16-bit: the table has at most this many slots.
inline constexpr std::uint32_t kSlotLimit = 65536;
// The last slot an entry may take: the slot after it is left for the stop slot.
inline constexpr std::int64_t kLastEntrySlot = kSlotLimit - 2;
inline constexpr std::int64_t kEntryHeaderSize = 10;
// The largest file a signed 32-bit offset and stop slot can describe.
inline constexpr std::int64_t kMaxArchiveSize = 2147483647;

}  // namespace zandrop
