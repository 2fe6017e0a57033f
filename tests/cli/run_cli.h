#pragma once

// Runs the built zandrop-cli with its standard output and error captured.

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zandrop::test {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The captures are written into scratch.
CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch);

// Runs zandrop-cli as another user (for root: nobody), so that file
// permissions apply. exitCode is -1 when the program could not be started so.
CliResult runCliAsNobody(const std::vector<std::string>& args, const TempDir& scratch);

}  // namespace zandrop::test
