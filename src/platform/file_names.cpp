#include "platform/file_names.h"

#include <atomic>
#include <cerrno>

#include "platform/temporary_name.h"
#include "platform/user_folders.h"

// The parts of file_names.h that are the same on every system.

namespace zandrop::platform {

namespace {

// Serials of our own, far from those of output files: a name that another
// writer of this process holds is skipped all the same, as every name here
// is made only where none is.
std::string nextTemporaryPath(const std::string& folder) {
  static std::atomic<unsigned long> counter{1ul << 20};
  return folder + temporaryFileName(counter++);
}

constexpr int kAttempts = 100;

}  // namespace

MadeName linkUnderTemporaryName(const std::string& existingPath, const std::string& folder) {
  MadeName made;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string path = nextTemporaryPath(folder);
    made.error = makeHardLink(existingPath, path);
    if (made.error == 0) made.path = path;
    if (made.error != EEXIST) break;
  }
  return made;
}

bool hardLinksWorkIn(const std::string& folder) {
  std::string probe;
  for (int attempt = 0; attempt < kAttempts && probe.empty(); ++attempt) {
    const std::string path = nextTemporaryPath(folder);
    const int error = createEmptyFile(path);
    if (error == 0)
      probe = path;
    else if (error != EEXIST)
      return false;
  }
  if (probe.empty()) return false;
  const MadeName link = linkUnderTemporaryName(probe, folder);
  if (!link.path.empty()) removeFile(link.path);
  removeFile(probe);
  return !link.path.empty();
}

}  // namespace zandrop::platform
