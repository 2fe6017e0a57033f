#include "archive/unpack.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/packed_format.h"
#include "base/grouped_number.h"

namespace zandrop {

namespace {

// The most stream bytes one block takes: its flag byte and 8 copy words.
constexpr std::size_t kLongestBlock = 17;
constexpr std::size_t kReadPiece = 64 * 1024;
constexpr std::size_t kWritePiece = 256 * 1024;

// Stream bytes read ahead, refilled whenever less than a whole block is left,
// so that a block's items are read without asking for more in between.
class StreamInput {
 public:
  explicit StreamInput(const PackedRead& read) : read_(read), bytes_(kReadPiece) {}

  std::size_t left() const { return end_ - next_; }

  void refillForBlock() {
    if (left() >= kLongestBlock || ended_) return;
    std::memmove(bytes_.data(), bytes_.data() + next_, left());
    end_ = left();
    next_ = 0;
    while (end_ < bytes_.size() && !ended_) {
      const std::size_t got = read_(std::span(bytes_).subspan(end_));
      end_ += got;
      ended_ = got == 0;
    }
  }

  unsigned take() { return std::to_integer<unsigned>(bytes_[next_++]); }

 private:
  const PackedRead& read_;
  std::vector<std::byte> bytes_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

// The original bytes made so far: the last kPackedWindow of them that copies
// may reach, then those not yet handed on.
class UnpackedOutput {
 public:
  explicit UnpackedOutput(const UnpackedWrite& write)
      : write_(write), bytes_(kPackedWindow + kWritePiece) {}

  // Makes room for one item.
  void reserveItem() {
    if (end_ + kLongestCopyOfAnyType > bytes_.size()) flush();
  }

  void literal(std::byte value) { bytes_[end_++] = value; }

  // Copies count bytes from distance back; the caller has checked that they
  // were made.
  void copy(std::size_t distance, std::size_t count) {
    std::byte* to = bytes_.data() + end_;
    const std::byte* from = to - distance;
    if (distance >= kLongestCopyOfAnyType) {
      // Sources that cannot overlap the copy: one fixed-size move, whose
      // bytes past count are overwritten by the next item.
      std::memcpy(to, from, kLongestCopyOfAnyType);
    } else {
      for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
    }
    end_ += count;
  }

  void flush() {
    write_(std::span(bytes_).subspan(handedOn_, end_ - handedOn_));
    const std::size_t kept = std::min<std::size_t>(end_, kPackedWindow);
    std::memmove(bytes_.data(), bytes_.data() + end_ - kept, kept);
    end_ = kept;
    handedOn_ = kept;
  }

 private:
  const UnpackedWrite& write_;
  std::vector<std::byte> bytes_;
  std::size_t end_ = 0;
  std::size_t handedOn_ = 0;
};

DamagedStream endsEarly(std::int64_t made, std::int64_t originalSize) {
  return DamagedStream("its packed bytes end after " + groupedNumber(made) + " of its " +
                       groupedNumber(originalSize) + " original bytes");
}

}  // namespace

void unpackStream(std::uint16_t type, std::int64_t originalSize, const PackedRead& read,
                  const UnpackedWrite& write) {
  if (originalSize < 0)
    throw DamagedStream("its original size " + std::to_string(originalSize) + " is negative");
  StreamInput input(read);
  UnpackedOutput output(write);
  const std::int64_t copyBase = type + 1;
  std::int64_t made = 0;
  while (made < originalSize) {
    input.refillForBlock();
    if (input.left() == 0) throw endsEarly(made, originalSize);
    unsigned flags = input.take();
    for (int item = 0; item < 8 && made < originalSize; ++item, flags >>= 1) {
      output.reserveItem();
      if (flags & 1) {
        if (input.left() < 1) throw endsEarly(made, originalSize);
        output.literal(std::byte(input.take()));
        ++made;
        continue;
      }
      if (input.left() < 2) throw endsEarly(made, originalSize);
      const unsigned low = input.take();
      const unsigned word = low | input.take() << 8;
      const std::int64_t distance = (word >> 4) + 1;
      if (distance > made)
        throw DamagedStream("a copy at original byte " + groupedNumber(made) + " reaches " +
                            groupedNumber(distance) + " bytes back, before the first");
      const std::int64_t count = std::min((word & 15) + copyBase, originalSize - made);
      output.copy(static_cast<std::size_t>(distance), static_cast<std::size_t>(count));
      made += count;
    }
  }
  output.flush();
}

}  // namespace zandrop
