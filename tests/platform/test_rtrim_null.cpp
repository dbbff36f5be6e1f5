#include "platform/rtrim_null.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RTrimCase {
  std::string input;
  std::string expected;
};

class RTrimNullTest : public ::testing::TestWithParam<RTrimCase> {};

TEST_P(RTrimNullTest, CutsAtNulOrTrimsBlanks) {
  EXPECT_EQ(sorvane::RTrimNull(GetParam().input), GetParam().expected);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, RTrimNullTest,
    ::testing::Values(
        RTrimCase{"", ""},
        RTrimCase{"AB.QDF", "AB.QDF"},
        RTrimCase{"AB.QDF   ", "AB.QDF"},
        RTrimCase{"   ", ""},
        RTrimCase{"  lead", "  lead"},
        // Only blanks are trimmed, not tabs or other white space.
        RTrimCase{"tab\t", "tab\t"},
        RTrimCase{"AB.QDF\0garbage"s, "AB.QDF"},
        // Blanks before the NUL are kept: the NUL wins over trimming.
        RTrimCase{"AB \0  "s, "AB "},
        RTrimCase{"\0AB"s, ""},
        RTrimCase{"A\0B\0C"s, "A"}));

}  // namespace
