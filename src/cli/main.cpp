// zandrop-cli: lists, extracts, packs and rewrites archives from scripts, with
// the same core and the same output, to the byte, as the window.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/commands.h"

namespace zandrop::cli {

namespace {

volatile std::sig_atomic_t interruptFlag = 0;

extern "C" void onInterrupt(int) { interruptFlag = 1; }

}  // namespace

bool interruptRequested() { return interruptFlag != 0; }

void installInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A file-size limit then fails the write with a message instead of
  // killing the process halfway through a file.
  std::signal(SIGXFSZ, SIG_IGN);
}

void reportError(const std::string& message) {
  std::fprintf(stderr, "zandrop-cli: %s\n", message.c_str());
}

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

}  // namespace zandrop::cli

int main(int argc, char** argv) {
  using namespace zandrop::cli;
  installInterruptHandlers();
  CliOptions options;
  try {
    options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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
