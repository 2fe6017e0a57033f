#pragma once

#include "base/failure.h"
#include "cli/cli_options.h"

namespace zandrop::cli {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitEntryFailed = 1,
  kExitUsage = 2,
  kExitDamagedArchive = 3,  // listed, but truncated, damaged or of another kind
  kExitInterrupted = 130,
};

int runList(const CliOptions& options);
int runExtract(const CliOptions& options);
int runPack(const CliOptions& options);
int runReplace(const CliOptions& options);

// The exit status of a run that a failure ended.
int exitStatusFor(const Failure& failure);

// Set when the user interrupts the program or the system asks it to end;
// long runs stop at the next entry.
bool interruptRequested();

// "zandrop-cli: <message>" on stderr.
void reportError(const std::string& message);

}  // namespace zandrop::cli
