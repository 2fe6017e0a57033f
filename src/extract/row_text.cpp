#include "extract/row_text.h"

#include <charconv>
#include <string>

#include "archive/failure.h"

namespace zandrop {

std::int32_t StrToInt32(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);  // from_chars takes "-" only
  std::int32_t value = 0;
  const auto* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || stop != end || digits.starts_with("+") ||
      digits.starts_with("-+"))
    throw NotAValidInteger(std::string(text));
  return value;
}

}  // namespace zandrop
