// The number patterns "000", "0", "# ##0" and "# ### ##0".
#include "scan/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

namespace g = sorvane::scan;

TEST(FormatNumber, Table) {
  struct Case {
    std::int64_t value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      // The placeholder row number.
      {1, "000", "001"},
      {0, "000", "000"},
      {42, "000", "042"},
      {999, "000", "999"},
      {1234, "000", "1234"},
      {32767, "000", "32767"},
      // Sizes: plain integer, no grouping.
      {0, "0", "0"},
      {7, "0", "7"},
      {1500, "0", "1500"},
      {3221225472, "0", "3221225472"},
      // Counters.
      {0, "# ##0", " 0"},
      {3, "# ##0", " 3"},
      {7, "# ##0", " 7"},
      {999, "# ##0", " 999"},
      {1234, "# ##0", "1 234"},
      {12345, "# ##0", "12 345"},
      {1234567, "# ##0", "1234 567"},
      {0, "# ### ##0", "  0"},
      {500, "# ### ##0", "  500"},
      {1500, "# ### ##0", " 1 500"},
      {999999, "# ### ##0", " 999 999"},
      {1234567, "# ### ##0", "1 234 567"},
      {3221225472, "# ### ##0", "3221 225 472"},
      {std::numeric_limits<std::int64_t>::max(), "# ### ##0", "9223372036854 775 807"},
      // Negatives: a leading "-" before the formatted magnitude.
      {-5, "000", "-005"},
      {-1234, "# ##0", "-1 234"},
      {std::numeric_limits<std::int64_t>::min(), "0", "-9223372036854775808"},
      // Patterns without a digit place still show the number.
      {12, "", "12"},
      {12, "x", "x12"},
      // Literals around digit places are always written.
      {5, "(0)", "(5)"},
      {5, "##", "5"},
      {0, "##", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g::FormatNumber(c.value, c.pattern), c.expected)
        << c.value << " with '" << c.pattern << "'";
  }
}

}  // namespace
