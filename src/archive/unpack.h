#pragma once

// Turns the packed bytes of a type 1 or 2 entry back into its original bytes,
// piece by piece, with memory bounded whatever the sizes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

namespace zandrop {

// Fills out with the next bytes of the packed stream; returns how many, 0
// once the stream has ended.
using PackedRead = std::function<std::size_t(std::span<std::byte> out)>;
// Takes the next piece of the original bytes.
using UnpackedWrite = std::function<void(std::span<const std::byte> bytes)>;

// A stream that does not give its original bytes; what() says why, as a
// clause that follows the entry's name ("its packed bytes end after ...").
class DamagedStream : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Unpacks a stream of type 1 or 2 that makes originalSize bytes, handing
// them to write in order. Stream bytes after the last one needed are
// ignored. Throws DamagedStream when the stream ends first, when a copy
// reaches back before the first byte, or when originalSize is negative;
// write may have been given some of the bytes made before that point.
void unpackStream(std::uint16_t type, std::int64_t originalSize, const PackedRead& read,
                  const UnpackedWrite& write);

}  // namespace zandrop
