/*
 * Checks where groupedNumber puts its commas: none below 1,000, then one before each further group
 * of three digits, and none straight after a minus sign, as in -123,456.
 */
#include "base/grouped_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zandrop::test {
namespace {

TEST(GroupedNumberTest, GroupsDigitsInThrees) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {65536, "65,536"},
      {570620, "570,620"},
      {-12, "-12"},
      {-123456, "-123,456"},
      {2147483647, "2,147,483,647"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(groupedNumber(value), text) << value;
}

}  // namespace
}  // namespace zandrop::test
