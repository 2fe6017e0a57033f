#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zandrop::platform {

// The name a writer gives a file before it is complete: ".zandrop-<pid>-<n>.part",
// pid being the writing process, so that a file left by a killed writer can
// be told from one still being written.
std::string temporaryFileName(unsigned long serial);

// The writer's process id of a temporary name, if name has that shape.
std::optional<std::uint32_t> temporaryFileWriter(std::string_view name);

}  // namespace zandrop::platform
