#pragma once

#include <cstdint>

namespace zandrop::test {

// The id of a process that has ended: a child's, once it is gone.
std::uint32_t endedProcessId();

}  // namespace zandrop::test
