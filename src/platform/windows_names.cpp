/*
 * Judges a name by its text alone, first by its last character and its reserved characters, then
 * by the device names.
 */
#include "platform/windows_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace zandrop::platform {

namespace {

constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};

// Changes only a to z, whatever the locale, so the bytes of UTF-8 sequences pass unchanged.
std::string upperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

// A device name stands for the device whatever follows its first dot, and
// with spaces before that dot.
bool namesDevice(std::string_view name) {
  // Without a dot the whole name is the stem; "nul .tar.gz" gives "NUL ", then "NUL".
  std::string stem = upperAscii(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) return true;
  // The size test comes first so that stem[3] exists; "COM1" matches, "COM0" and "COM10" do not.
  return stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9' &&
         std::find(kNumberedDevices.begin(), kNumberedDevices.end(),
                   std::string_view(stem).substr(0, 3)) != kNumberedDevices.end();
}

}  // namespace

bool windowsRefusesName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return true;
  const bool reservedCharacter = std::any_of(name.begin(), name.end(), [](char c) {
    // Without the cast, a signed char would put UTF-8 bytes below 0x20.
    return static_cast<unsigned char>(c) < 0x20 ||
           std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
  });
  return reservedCharacter || namesDevice(name);
}

}  // namespace zandrop::platform
