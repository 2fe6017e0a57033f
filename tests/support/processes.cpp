/*
 * Gives tests a process id that belonged to a real process which has already ended, by starting a
 * child and waiting for it.
 */
#include "support/processes.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zandrop::test {

#ifdef _WIN32

std::uint32_t endedProcessId() {
  // A console program every Windows has, started and waited for.
  wchar_t commandLine[] = L"cmd.exe /c exit 0";
  STARTUPINFOW startup{};
  // Windows reads the structure's size from this field, so it must be set before the call.
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
    throw std::runtime_error("cannot start cmd.exe");
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return process.dwProcessId;
}

#else

// Waiting also reaps the child; until then it would remain as a zombie that still holds its id.
std::uint32_t endedProcessId() {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  // Leaves without running the exit handlers or flushing the buffers copied from the parent.
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return static_cast<std::uint32_t>(pid);
}

#endif

}  // namespace zandrop::test
