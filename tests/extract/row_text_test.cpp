/*
 * Checks the conversion of text to a 32-bit integer in both directions: accepted texts must give
 * their exact value, up to both ends of the range, and refused ones must throw a Failure that
 * quotes the text.
 */
#include "extract/row_text.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace zandrop::test {
namespace {

TEST(StrToInt32Test, ReadsBackWhatTheListShows) {
  const std::pair<const char*, std::int32_t> cases[] = {{"0", 0},
                                                        {"40", 40},
                                                        {"-16", -16},
                                                        {"+7", 7},
                                                        {"2147483647", 2147483647},
                                                        {"-2147483648", INT32_MIN}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(strToInt32(text), value);
  }
}

TEST(StrToInt32Test, RefusesAnythingElseWithTheTextInTheMessage) {
  // 2147483648 and -2147483649 each lie one step outside the range, next to the limits accepted
  // above.
  for (const char* text :
       {"", "-", "+", "12a", " 1", "1 ", "2147483648", "-2147483649", "0x10", "+-1", "--1"}) {
    SCOPED_TRACE(text);
    try {
      strToInt32(text);
      // Unlike FAIL, this does not return, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::InvalidInteger);
      EXPECT_EQ(std::string(failure.what()),
                "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace zandrop::test
