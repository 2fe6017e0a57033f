#include <windows.h>

#include "platform/process.h"

namespace zandrop::platform {

std::uint32_t currentProcessId() { return ::GetCurrentProcessId(); }

bool processGone(std::uint32_t id) {
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  // No process has the id; any other refusal (one of another user) is alive.
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD exitCode = 0;
  const bool ended = ::GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
}

}  // namespace zandrop::platform
