#pragma once

// The reasons the system gives after a failure's message, as tests expect
// them on the system they run on: Linux's words, Windows' words, or, for a
// Windows program run under Wine, Wine's own.

#include <string>

namespace zandrop::test {

// Whether this Windows program runs under Wine; false elsewhere.
bool runningUnderWine();

// The reason for a file or folder that is not there.
std::string missingFileReason();
// The reason for a file that may not be written.
std::string accessDeniedReason();

}  // namespace zandrop::test
