#include "extract/leftovers.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/folder.h"
#include "platform/process.h"

namespace zandrop {

namespace {

constexpr std::string_view kPrefix = ".zandrop-";
constexpr std::string_view kSuffix = ".part";
constexpr std::int64_t kLeftoverAge = 60;  // seconds

std::optional<unsigned long> decimal(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The writer's process id of a temporary name, if name has that shape.
std::optional<std::uint32_t> writerOf(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const auto dash = name.find('-');
  if (dash == std::string_view::npos || !decimal(name.substr(dash + 1))) return std::nullopt;
  const auto pid = decimal(name.substr(0, dash));
  if (!pid || *pid == 0 || *pid > 0x7fffffffUL) return std::nullopt;
  return static_cast<std::uint32_t>(*pid);
}

}  // namespace

std::string temporaryFileName(unsigned long serial) {
  return std::string(kPrefix) + std::to_string(platform::currentProcessId()) + "-" +
         std::to_string(serial) + std::string(kSuffix);
}

void removeLeftovers(const std::string& folder) {
  platform::removeOldFiles(
      folder,
      [](std::string_view name) {
        const auto pid = writerOf(name);
        return pid && platform::processGone(*pid);
      },
      kLeftoverAge);
}

}  // namespace zandrop
