/*
 * Gives each test a folder of its own that goes away with the object, and helpers to write, read
 * and list files in it. Paths cross between std::string and std::filesystem::path as UTF-8,
 * through one pair of functions that the other helpers share.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace zandrop::test {

TempDir::TempDir() {
  // A random name, taken only when no folder has it yet.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / ("zandrop-test-" + std::to_string(random() % 1'000'000'000'000));
    // False means the name already exists, so another is drawn; any other failure throws.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempDir::~TempDir() {
  // Every call here takes an error code, because an exception leaving a destructor would end the
  // program.
  std::error_code ignored;
  // Tests may leave read-only folders behind, and on Windows read-only files,
  // which cannot be deleted there; make them writable to remove them.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
#ifdef _WIN32
    constexpr bool kFilesToo = true;
#else
    // Elsewhere, deleting a file needs write permission on its folder, not on the file, so folders
    // are enough.
    constexpr bool kFilesToo = false;
#endif
    // The iterator enters a folder only on the next increment, so the permissions added here
    // already help it to be read.
    if (kFilesToo || it->is_directory(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  // The walk visits only what is inside, so the top folder needs its own call.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::string path = folder() + name;
  // Binary mode keeps line ends as given on Windows, and an existing file is replaced.
  std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  // Copies the UTF-8 units one by one, since char8_t strings do not convert to std::string.
  return {text.begin(), text.end()};
}

std::filesystem::path pathFromUtf8(const std::string& path) {
  return std::u8string(path.begin(), path.end());
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> listFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    names.push_back(utf8(item.path().filename()));
  // Directory iteration has no defined order, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zandrop::test
