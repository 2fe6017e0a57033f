#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"

namespace zandrop::platform {

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

// A process of another user answers EPERM and is alive.
bool processGone(std::uint32_t id) {
  return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

}  // namespace zandrop::platform
