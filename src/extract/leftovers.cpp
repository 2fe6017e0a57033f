#include "extract/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

namespace zandrop {

namespace {

constexpr std::string_view kPrefix = ".zandrop-";
constexpr std::string_view kSuffix = ".part";
constexpr std::time_t kLeftoverAge = 60;  // seconds

std::optional<unsigned long> decimal(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The writer's pid of a temporary name, if name has that shape.
std::optional<pid_t> writerOf(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const auto dash = name.find('-');
  if (dash == std::string_view::npos || !decimal(name.substr(dash + 1))) return std::nullopt;
  const auto pid = decimal(name.substr(0, dash));
  if (!pid || *pid == 0 || *pid > 0x7fffffffUL) return std::nullopt;
  return static_cast<pid_t>(*pid);
}

// Only a definite "no such process" counts: a process of another user
// answers EPERM and is alive.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string temporaryFileName(unsigned long serial) {
  return std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(serial) +
         std::string(kSuffix);
}

void removeLeftovers(const std::string& folder) {
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  // Closing the listing closes folderFd too.
  const auto closeListing = [](DIR* listing) { ::closedir(listing); };
  const std::unique_ptr<DIR, decltype(closeListing)> dir(::fdopendir(folderFd), closeListing);
  if (!dir) {
    ::close(folderFd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    const auto pid = writerOf(name);
    if (!pid || !processGone(*pid)) continue;
    struct stat info {};
    if (::fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || now - info.st_mtime <= kLeftoverAge) continue;
    ::unlinkat(folderFd, item->d_name, 0);
  }
}

}  // namespace zandrop
