#pragma once

#include <cstdint>

#include "platform/file.h"

namespace zandrop {

// Whether count bytes of a from aPos on equal those of b from bPos on. A file
// that ends early differs. Reads in bounded pieces.
bool sameBytes(const platform::File& a, std::int64_t aPos, const platform::File& b,
               std::int64_t bPos, std::int64_t count);

}  // namespace zandrop
