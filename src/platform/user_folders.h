#pragma once

// What a window asks of the file system beyond the core's reads and writes:
// whether a name is taken, whether a folder takes new files, and a folder of
// its own for files that live only as long as one command.

#include <string>

namespace zandrop::platform {

// Whether anything (a file, a folder, a link that leads somewhere) has this path.
bool pathExists(const std::string& path);

// Whether the user may create files in the folder at path; false when path is
// no folder.
bool isWritableFolder(const std::string& path);

// Removes the file at path; a file that is not there, or cannot be removed,
// is left as it is.
void removeFile(const std::string& path) noexcept;

// A new folder inside the system's temporary folder (TMPDIR, else /tmp, on
// POSIX systems; GetTempPathW on Windows) that only the user can read,
// removed with the files in it when the object goes. Files only: a folder
// made inside it is not removed.
class TemporaryFolder {
 public:
  // Throws "Cannot create file <path>" with the system's reason when no
  // folder can be made.
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  // The folder, ending in its separator.
  const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

}  // namespace zandrop::platform
