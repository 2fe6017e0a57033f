// Writes a benchmark archive with deterministic pseudo-random entry sizes and
// bytes, and optionally the files a ripper-mode extraction must produce.
//
//   make_archive [--hidden] [--first-size N] ARCHIVE COUNT MIN_SIZE MAX_SIZE SEED [EXPECTED_DIR]
//
// Layout: an offset table of COUNT entry slots followed by the stop slot (the
// file's total size), all 4-byte little-endian; then the entries in slot
// order, each a 10-byte header (original size, stored size, type) and its
// stored bytes. Expected files are named ARCHIVENAME_N.___ with N = slot + 1.
//
// --hidden puts a hidden entry (one no slot points at) right after every
// entry, its stored size drawn from the same range: its header is one a game
// writes (type 0 with original size = stored size, or type 1 or 2 with a
// larger original size), so that it is listed; its expected file is
// ARCHIVENAME_N_1.___. --first-size gives the entry of slot 0 N stored bytes:
// a small entry at the head of an archive of big ones.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "splitmix.h"

namespace {

constexpr std::int64_t kHeaderSize = 10;
constexpr std::uint32_t kMaxSlots = 65536;  // slot numbers are 16-bit
constexpr std::size_t kChunk = 1 << 20;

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

struct Options {
  std::string archivePath;
  std::uint32_t count = 0;
  std::int64_t minSize = 0;
  std::int64_t maxSize = 0;
  std::uint64_t seed = 0;
  std::string expectedDir;
  bool hidden = false;
  std::optional<std::int64_t> firstSize;
};

// One entry as written: its header's fields and the file an extraction gives.
struct Entry {
  std::int64_t originalSize = 0;
  std::int64_t storedSize = 0;
  std::uint16_t type = 0;
  std::string expectedName;  // after "ARCHIVENAME_"
};

std::vector<Entry> planEntries(const Options& options) {
  Rng sizeRng{options.seed};
  const auto drawSize = [&](Rng& rng) {
    return options.minSize +
           static_cast<std::int64_t>(rng.next() % (options.maxSize - options.minSize + 1));
  };
  // The slots' sizes come first and from their own generator, so an archive
  // without hidden entries is the same whichever options are added.
  std::vector<Entry> slots(options.count);
  for (std::uint32_t slot = 0; slot < options.count; ++slot) {
    const std::int64_t size = drawSize(sizeRng);
    slots[slot] = {size, size, static_cast<std::uint16_t>(slot & 0xFFFF),  // type: arbitrary
                   std::to_string(slot + 1)};
  }
  if (options.firstSize && options.count > 0)
    slots[0].originalSize = slots[0].storedSize = *options.firstSize;
  if (!options.hidden) return slots;

  Rng hiddenRng{options.seed ^ 0x5A5A5A5A12345678ull};
  std::vector<Entry> entries;
  for (std::uint32_t slot = 0; slot < options.count; ++slot) {
    entries.push_back(slots[slot]);
    const std::int64_t size = drawSize(hiddenRng);
    const auto type = static_cast<std::uint16_t>(slot % 3);
    // A compressed entry (type 1 or 2) unpacks to more than it stores.
    entries.push_back({type == 0 ? size : 2 * size, size, type, std::to_string(slot + 1) + "_1"});
  }
  return entries;
}

void generate(const Options& options) {
  if (options.count + 1 > kMaxSlots) throw std::runtime_error("too many entries for the table");
  if (options.minSize < 1 || options.maxSize < options.minSize)
    throw std::runtime_error("bad size range");
  if (options.firstSize && *options.firstSize < 1) throw std::runtime_error("bad first size");

  const std::vector<Entry> entries = planEntries(options);
  const std::size_t perSlot = options.hidden ? 2 : 1;

  // The stop slot holds the total size, known before any entry is written.
  const std::int64_t tableSize = 4 * (static_cast<std::int64_t>(options.count) + 1);
  std::vector<unsigned char> table;
  std::int64_t offset = tableSize;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i % perSlot == 0) putLe(table, static_cast<std::uint32_t>(offset), 4);
    offset += kHeaderSize + entries[i].storedSize;
  }
  if (offset > INT32_MAX) throw std::runtime_error("archive would exceed 2 GiB");
  putLe(table, static_cast<std::uint32_t>(offset), 4);  // stop slot

  File archive(options.archivePath);
  archive.write(table.data(), table.size());

  const std::string namePrefix =
      options.expectedDir.empty() ? ""
                                  : options.expectedDir + "/" + baseName(options.archivePath) + "_";
  Rng dataRng{options.seed ^ 0xA5A5A5A5DEADBEEFull};
  std::vector<unsigned char> buffer;
  for (const Entry& entry : entries) {
    std::vector<unsigned char> header;
    putLe(header, static_cast<std::uint32_t>(entry.originalSize), 4);
    putLe(header, static_cast<std::uint32_t>(entry.storedSize), 4);
    putLe(header, entry.type, 2);
    archive.write(header.data(), header.size());

    std::optional<File> expected;
    if (!namePrefix.empty()) expected.emplace(namePrefix + entry.expectedName + ".___");
    for (std::int64_t left = entry.storedSize; left > 0;) {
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
  Options options;
  int arg = 1;
  for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
    if (std::strcmp(argv[arg], "--hidden") == 0) {
      options.hidden = true;
    } else if (std::strcmp(argv[arg], "--first-size") == 0 && arg + 1 < argc) {
      options.firstSize = std::strtoll(argv[++arg], nullptr, 10);
    } else {
      arg = argc;  // an unknown option: show the usage
      break;
    }
  }
  const int left = argc - arg;
  if (left != 5 && left != 6) {
    std::fprintf(stderr,
                 "usage: %s [--hidden] [--first-size N] ARCHIVE COUNT MIN_SIZE MAX_SIZE SEED "
                 "[EXPECTED_DIR]\n",
                 argv[0]);
    return 2;
  }
  options.archivePath = argv[arg];
  options.count = static_cast<std::uint32_t>(std::strtoul(argv[arg + 1], nullptr, 10));
  options.minSize = std::strtoll(argv[arg + 2], nullptr, 10);
  options.maxSize = std::strtoll(argv[arg + 3], nullptr, 10);
  options.seed = std::strtoull(argv[arg + 4], nullptr, 10);
  if (left == 6) options.expectedDir = argv[arg + 5];
  try {
    generate(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_archive: %s\n", e.what());
    return 1;
  }
  return 0;
}
