#include "extract/row_text.h"

#include <charconv>
#include <string>

#include "base/failure.h"

namespace zandrop {

std::int32_t strToInt32(std::string_view text) {
  // from_chars takes a "-" but no "+"; a "+" may stand only before the digits.
  const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  std::int32_t value = 0;
  const auto* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  const bool signTwice = text.starts_with('+') && digits.starts_with('-');
  if (digits.empty() || signTwice || error != std::errc() || stop != end)
    throw notAValidInteger(std::string(text));
  return value;
}

}  // namespace zandrop
