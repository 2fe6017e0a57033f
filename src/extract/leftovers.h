#pragma once

#include <string>

namespace zandrop {

// Removes from folder the temporary files of writers that were killed before
// they could clean up: names of the temporary shape whose process is gone and
// that were last written more than a minute ago. Files of running processes,
// recent ones (a writer with a reused pid, a clock a little off) and every
// other name are kept. Failures to read the folder or remove a file are
// ignored: a leftover costs space, never correctness.
void removeLeftovers(const std::string& folder);

}  // namespace zandrop
