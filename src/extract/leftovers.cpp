/*
 * Clears abandoned temporary files from a folder by giving the platform's sweep an age limit and a
 * test on the name.
 */
#include "extract/leftovers.h"

#include <cstdint>
#include <string_view>

#include "platform/folder.h"
#include "platform/process.h"
#include "platform/temporary_name.h"

namespace zandrop {

namespace {

constexpr std::int64_t kLeftoverAge = 60;  // seconds

}  // namespace

void removeLeftovers(const std::string& folder) {
  platform::removeOldFiles(
      folder,
      [](std::string_view name) {
        // A name that yields no pid is kept.
        const auto pid = platform::temporaryFileWriter(name);
        return pid && platform::processGone(*pid);
      },
      kLeftoverAge);
}

}  // namespace zandrop
