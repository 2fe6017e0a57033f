#include "write/format_check.h"

namespace zandrop {

std::optional<FormatMismatch> checkFormat(Archive&, std::size_t, const ListedEntry&,
                                          const std::string&, bool) {
  return std::nullopt;
}

std::string formatMismatchText(const FormatMismatch&) { return {}; }

}  // namespace zandrop
