#pragma once

#include <cstdint>

namespace zandrop::platform {

std::uint32_t currentProcessId();

// Whether no process has the id any longer. Only a definite answer counts:
// a process that this one may not look at is alive.
bool processGone(std::uint32_t id);

}  // namespace zandrop::platform
