// Writes a benchmark archive with deterministic pseudo-random entry sizes and
// bytes, and optionally the files a ripper-mode extraction must produce.
//
//   make_archive ARCHIVE COUNT MIN_SIZE MAX_SIZE SEED [EXPECTED_DIR]
//
// Layout: an offset table of COUNT entry slots followed by the stop slot (the
// file's total size), all 4-byte little-endian; then the entries in slot
// order, each a 10-byte header (original size, stored size, type) and its
// stored bytes. Expected files are named ARCHIVENAME_N.___ with N = slot + 1.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kHeaderSize = 10;
constexpr std::uint32_t kMaxSlots = 65536;  // slot numbers are 16-bit
constexpr std::size_t kChunk = 1 << 20;

// splitmix64: fast, deterministic, good enough to defeat run-length tricks.
struct Rng {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

void putLe(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

class File {
 public:
  explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {
    if (!f_) throw std::runtime_error("cannot create " + path);
  }
  ~File() {
    if (f_) std::fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  void write(const unsigned char* data, std::size_t size) {
    if (size && std::fwrite(data, 1, size, f_) != size) throw std::runtime_error("write failed");
  }
  void close() {
    if (std::fclose(f_) != 0) throw std::runtime_error("close failed");
    f_ = nullptr;
  }

 private:
  std::FILE* f_;
};

std::string baseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void generate(const std::string& archivePath, std::uint32_t count, std::int64_t minSize,
              std::int64_t maxSize, std::uint64_t seed, const std::string& expectedDir) {
  if (count + 1 > kMaxSlots) throw std::runtime_error("too many entries for the table");
  if (minSize < 1 || maxSize < minSize) throw std::runtime_error("bad size range");

  // Sizes first: the stop slot holds the total size, known before any entry is written.
  Rng sizeRng{seed};
  std::vector<std::int64_t> sizes(count);
  for (auto& size : sizes)
    size = minSize + static_cast<std::int64_t>(sizeRng.next() % (maxSize - minSize + 1));

  const std::int64_t tableSize = 4 * (static_cast<std::int64_t>(count) + 1);
  std::vector<unsigned char> table;
  std::int64_t offset = tableSize;
  for (auto size : sizes) {
    putLe(table, static_cast<std::uint32_t>(offset), 4);
    offset += kHeaderSize + size;
  }
  if (offset > INT32_MAX) throw std::runtime_error("archive would exceed 2 GiB");
  putLe(table, static_cast<std::uint32_t>(offset), 4);  // stop slot

  File archive(archivePath);
  archive.write(table.data(), table.size());

  const std::string namePrefix =
      expectedDir.empty() ? "" : expectedDir + "/" + baseName(archivePath) + "_";
  Rng dataRng{seed ^ 0xA5A5A5A5DEADBEEFull};
  std::vector<unsigned char> buffer;
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    std::vector<unsigned char> header;
    putLe(header, static_cast<std::uint32_t>(sizes[slot]), 4);  // original size
    putLe(header, static_cast<std::uint32_t>(sizes[slot]), 4);  // stored size
    putLe(header, slot & 0xFFFF, 2);                            // type: arbitrary
    archive.write(header.data(), header.size());

    std::optional<File> expected;
    if (!namePrefix.empty()) expected.emplace(namePrefix + std::to_string(slot + 1) + ".___");
    for (std::int64_t left = sizes[slot]; left > 0;) {
      const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
      buffer.resize((piece + 7) & ~std::size_t{7});
      for (std::size_t i = 0; i < buffer.size(); i += 8) {
        const std::uint64_t word = dataRng.next();
        for (int b = 0; b < 8; ++b) buffer[i + b] = static_cast<unsigned char>(word >> (8 * b));
      }
      archive.write(buffer.data(), piece);
      if (expected) expected->write(buffer.data(), piece);
      left -= static_cast<std::int64_t>(piece);
    }
    if (expected) expected->close();
  }
  archive.close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: %s ARCHIVE COUNT MIN_SIZE MAX_SIZE SEED [EXPECTED_DIR]\n",
                 argv[0]);
    return 2;
  }
  try {
    generate(argv[1], static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
             std::strtoll(argv[3], nullptr, 10), std::strtoll(argv[4], nullptr, 10),
             std::strtoull(argv[5], nullptr, 10), argc == 7 ? argv[6] : "");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_archive: %s\n", e.what());
    return 1;
  }
  return 0;
}
