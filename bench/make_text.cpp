// Writes text files for the packing benchmark: sentences of made-up words,
// the words drawn with the skewed frequencies of a natural language, in lines
// of about 70 characters. Deterministic for a given seed.
//
//   make_text FOLDER COUNT FILE_SIZE SEED
//
// Writes FOLDER/text_0000.txt ... each of FILE_SIZE bytes, and FOLDER/all.txt,
// the files one after another.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "splitmix.h"

namespace {

// Letters by rough frequency in English text.
const std::string kLetters =
    "eeeeeeeeeeeettttttttaaaaaaaooooooiiiiiinnnnnnssssssrrrrrhhhhhdddd"
    "llllcccuuummwwffggyyppbbvkjxqz";

std::vector<std::string> vocabulary(Rng& rng, std::size_t count) {
  std::set<std::string> words;
  while (words.size() < count) {
    const std::size_t length = 1 + rng.below(4) + rng.below(5) + rng.below(4);
    std::string word;
    for (std::size_t i = 0; i < length; ++i) word += kLetters[rng.below(kLetters.size())];
    words.insert(word);
  }
  std::vector<std::string> list(words.begin(), words.end());
  for (std::size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[rng.below(i)]);
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_text FOLDER COUNT FILE_SIZE SEED\n");
    return 2;
  }
  const std::string folder = argv[1];
  const long count = std::atol(argv[2]);
  const auto fileSize = static_cast<std::size_t>(std::atol(argv[3]));
  Rng rng{static_cast<std::uint64_t>(std::atoll(argv[4]))};
  const std::vector<std::string> words = vocabulary(rng, 20000);
  // Zipf's law: the k-th most frequent word is used in proportion to 1 / k.
  std::vector<double> cumulative(words.size());
  double total = 0;
  for (std::size_t k = 0; k < words.size(); ++k) cumulative[k] = total += 1.0 / double(k + 1);

  std::FILE* all = std::fopen((folder + "/all.txt").c_str(), "wb");
  if (!all) return 1;
  for (long f = 0; f < count; ++f) {
    std::string text;
    std::size_t line = 0;
    while (text.size() < fileSize) {
      const std::size_t length = 4 + rng.below(15);
      for (std::size_t i = 0; i < length; ++i) {
        const double pick = rng.unit() * total;
        std::string word = words[static_cast<std::size_t>(
            std::lower_bound(cumulative.begin(), cumulative.end(), pick) - cumulative.begin())];
        if (i == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += word;
        text += i + 1 == length ? ".?!,."[rng.below(5)] : ' ';
        line += word.size() + 1;
      }
      text += line > 70 ? '\n' : ' ';
      if (line > 70) line = 0;
    }
    text.resize(fileSize);
    char name[32];
    std::snprintf(name, sizeof name, "/text_%04ld.txt", f);
    std::FILE* out = std::fopen((folder + name).c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0)
      return 1;
    if (std::fwrite(text.data(), 1, text.size(), all) != text.size()) return 1;
  }
  return std::fclose(all) == 0 ? 0 : 1;
}
