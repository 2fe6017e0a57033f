#pragma once

#include "cli/cli_options.h"

namespace zandrop::cli {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitEntryFailed = 1,
  kExitUsage = 2,
  kExitInterrupted = 130,
};

int RunList(const CliOptions& options);
int RunExtract(const CliOptions& options);

// Set from a signal handler; long runs stop at the next entry.
bool InterruptRequested();
void InstallInterruptHandlers();

// "zandrop-cli: <message>" on stderr.
void ReportError(const std::string& message);

}  // namespace zandrop::cli
