#pragma once

// Packed streams as text, for tests that build archives of types 1 and 2.

#include <cstdint>
#include <string>

namespace zandrop::test {

// data's optimal stream of type.
std::string packedText(const std::string& data, std::uint16_t type);

// The originalSize bytes a stream of type makes; throws DamagedStream.
std::string unpackedText(std::uint16_t type, std::int32_t originalSize, const std::string& stream);

// A valid stream of any type that holds data as literals only: larger than
// the optimal one, so a stream packed again shows.
std::string literalStream(const std::string& data);

// Text that packs well and differs along its length: words drawn at random.
std::string wordText(std::size_t size, unsigned seed = 1);

}  // namespace zandrop::test
