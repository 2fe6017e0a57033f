#pragma once

// A 64-bit hash (XXH3) of a file's bytes. A manifest records it for each file
// an extraction wrote, so that packing tells a file that is unchanged from
// one a person edited: the size alone does not, an edit may keep it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace zandrop {

// The hash of bytes given piece by piece.
class ContentHasher {
 public:
  ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;
  ~ContentHasher();
  void add(std::span<const std::byte> bytes);
  // size bytes of file from offset on, read in bounded pieces; throws
  // "Stream read error" when the file is shorter.
  void addFileBytes(const platform::File& file, std::int64_t offset, std::int64_t size);
  std::uint64_t digest() const;

 private:
  struct State;  // the hash library's, kept out of this header
  std::unique_ptr<State> state_;
};

// The hash of the first size bytes of file; throws "Stream read error" when
// the file is shorter.
std::uint64_t hashFileBytes(const platform::File& file, std::int64_t size);

// 16 lower-case hexadecimal digits, and back; nothing for any other text.
std::string hashText(std::uint64_t hash);
std::optional<std::uint64_t> parseHashText(std::string_view text);

}  // namespace zandrop
