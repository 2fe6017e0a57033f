#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>

#include "cli/commands.h"
#include "cli/system.h"
#include "platform/windows_text.h"

namespace zandrop::cli {

namespace {

// The console calls its handler on a thread of its own.
std::atomic<bool> interruptFlag{false};

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      interruptFlag = true;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool interruptRequested() { return interruptFlag; }

void prepareProcess() {
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  // The output is UTF-8 with "\n" line ends, the same bytes as on every
  // other system; a console shows it as UTF-8.
  ::SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool stderrIsTerminal() {
  // The progress line redraws itself with terminal escapes, which a console
  // understands once asked to.
  const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  return ::GetConsoleMode(console, &mode) &&
         ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace zandrop::cli

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(zandrop::platform::utf8FromWide(argv[i]));
  return zandrop::cli::runCli(arguments);
}
