#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zandrop::test {

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as the extraction expects it: with a trailing "/".
  std::string folder() const { return path_.string() + "/"; }
  // Writes a file into the folder; returns its path, folder() + name.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
// Names of the files in a folder, sorted.
std::vector<std::string> listFolder(const std::filesystem::path& folder);

}  // namespace zandrop::test
