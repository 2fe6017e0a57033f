/*
 * Checks windowsRefusesName from both sides, with near misses it must accept and names it must
 * refuse.
 */
#include "platform/windows_names.h"

#include <gtest/gtest.h>

#include <string>

namespace zandrop::platform {
namespace {

TEST(WindowsNamesTest, RefusesDevicesShortenedNamesAndReservedCharacters) {
  // A device name counts only as the whole part before the first dot, so "NUL_x" passes. The UTF-8
  // bytes of the last name are negative where char is signed, yet are no control characters.
  for (const std::string name :
       {"A.VOX_1.wav", "a.hqr", "CONSOLE", "con1", "COM0", "NUL_x", "xNUL", "a b.wav", ".___",
        ".zandrop-12-3.part", "\xC3\x84rchiv.VOX_1.wav"}) {
    SCOPED_TRACE("accepted: \"" + name + "\"");
    EXPECT_FALSE(windowsRefusesName(name));
  }
  // Neither case, extension nor a space before the dot frees a device name: "nul .txt" is still
  // NUL.
  for (const std::string name : {"",     "CON", "con",  "Con.wav", "NUL.vox_1.wav", "nul .txt",
                                 "PRN",  "AUX", "COM1", "com9.x",  "LPT1",          "a.",
                                 "a ",   ".",   "..",   "a<b",     "a>b",           "a:b",
                                 "a\"b", "a|b", "a?b",  "a*b",     "a\tb",          "a\x1f"}) {
    SCOPED_TRACE("refused: \"" + name + "\"");
    EXPECT_TRUE(windowsRefusesName(name));
  }
}

}  // namespace
}  // namespace zandrop::platform
