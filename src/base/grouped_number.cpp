/*
 * Copies the decimal text digit by digit, adding commas on the way.
 */
#include "base/grouped_number.h"

namespace zandrop {

std::string groupedNumber(std::int64_t value) {
  const std::string digits = std::to_string(value);
  const std::size_t firstDigit = value < 0 ? 1 : 0;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left = digits.size() - i;
    // The first test keeps -123 from becoming "-,123".
    if (i > firstDigit && left % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace zandrop
