// zandrop-cli: lists, extracts, packs and rewrites archives from scripts, with
// the same core and the same output, to the byte, as the window.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/system.h"

namespace zandrop::cli {

// Carries a run from its arguments to its exit status. runCli() prepares the process, parses the
// arguments and passes the options to the chosen command, whose status it returns. reportError()
// and exitStatusFor() also serve the commands, so that their messages share one prefix on stderr
// and a failure kind gives the same status wherever it is mapped here.
void reportError(const std::string& message) {
  std::fprintf(stderr, "zandrop-cli: %s\n", message.c_str());
}

// A kind without a case of its own counts as a failed entry, so a new kind that should end
// differently needs a case here.
int exitStatusFor(const Failure& failure) {
  switch (failure.kind()) {
    case FailureKind::OpenFailed:  // the archive itself
    case FailureKind::BadManifest:
    case FailureKind::RowOutOfRange:
    case FailureKind::SlotLimit:
      return kExitUsage;
    case FailureKind::Interrupted:
      return kExitInterrupted;
    default:
      return kExitEntryFailed;
  }
}

int runCli(const std::vector<std::string>& arguments) {
  prepareProcess();
  CliOptions options;
  try {
    options = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    reportError(error.what());
    std::fputs("Try 'zandrop-cli --help'.\n", stderr);
    return kExitUsage;
  }
  switch (options.command) {
    case CliCommand::Help:
      std::fputs(usageText().c_str(), stdout);
      return kExitSuccess;
    case CliCommand::Version:
      std::printf("zandrop-cli %s\n", ZANDROP_VERSION);
      return kExitSuccess;
    case CliCommand::List:
      return runList(options);
    case CliCommand::Extract:
      return runExtract(options);
    case CliCommand::Pack:
      return runPack(options);
    case CliCommand::Replace:
      return runReplace(options);
  }
  return kExitUsage;
}

}  // namespace zandrop::cli
