#include <unistd.h>

#include <csignal>

#include "cli/commands.h"
#include "cli/system.h"

namespace zandrop::cli {

namespace {

volatile std::sig_atomic_t interruptFlag = 0;

extern "C" void onInterrupt(int) { interruptFlag = 1; }

}  // namespace

bool interruptRequested() { return interruptFlag != 0; }

void prepareProcess() {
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

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace zandrop::cli

int main(int argc, char** argv) {
  return zandrop::cli::runCli(std::vector<std::string>(argv + 1, argv + argc));
}
