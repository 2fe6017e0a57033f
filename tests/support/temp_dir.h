#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"

namespace zandrop::test {

std::string utf8(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as a chosen output folder is kept: UTF-8 with the system's
  // separator at its end.
  std::string folder() const { return utf8(path_) + platform::kFolderSeparator; }
  // Writes a file into the folder; returns its path, folder() + name.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// A path as the program takes it, in UTF-8, and back: on Windows a
// std::string path would be read in the local code page instead.
std::string utf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(const std::string& path);

std::string readFile(const std::filesystem::path& path);
// Names of the files in a folder in UTF-8, sorted.
std::vector<std::string> listFolder(const std::filesystem::path& folder);

}  // namespace zandrop::test
