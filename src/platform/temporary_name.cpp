/*
 * Builds and recognises the names of unfinished files, both from the same prefix and suffix, so
 * that parsing undoes what building puts together.
 */
#include "platform/temporary_name.h"

#include <charconv>

#include "platform/process.h"

namespace zandrop::platform {

namespace {

constexpr std::string_view kPrefix = ".zandrop-";
constexpr std::string_view kSuffix = ".part";

std::optional<unsigned long> decimal(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so "12a" leaves end short and is refused; a number
  // too large sets error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string temporaryFileName(unsigned long serial) {
  return std::string(kPrefix) + std::to_string(currentProcessId()) + "-" + std::to_string(serial) +
         std::string(kSuffix);
}

std::optional<std::uint32_t> temporaryFileWriter(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  // Prefix and suffix cannot overlap, so the subtraction never wraps.
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const auto dash = name.find('-');
  if (dash == std::string_view::npos || !decimal(name.substr(dash + 1))) return std::nullopt;
  const auto pid = decimal(name.substr(0, dash));
  // As a signed pid_t, zero or a larger value would make kill address process groups.
  if (!pid || *pid == 0 || *pid > 0x7fffffffUL) return std::nullopt;
  return static_cast<std::uint32_t>(*pid);
}

}  // namespace zandrop::platform
