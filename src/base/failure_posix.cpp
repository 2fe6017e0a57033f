/*
 * Gives the standard library's generic text for an errno value.
 */
#include <system_error>

#include "base/failure.h"

namespace zandrop {

std::string systemErrorText(int error) { return std::generic_category().message(error); }

}  // namespace zandrop
