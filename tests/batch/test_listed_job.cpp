#include "batch/listed_job.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Ages come from file times the system may give at either end of the range:
// none of them may overflow or turn negative.
TEST(ListedJob, AgeOfTable) {
  const struct {
    std::int64_t queued, now, age;
  } cases[] = {
      {100, 160, 60},
      {160, 100, 0},           // a clock set back: not negative
      {kMin, 0, kMax},         // the oldest possible file: capped
      {kMin, kMax, kMax},
      {kMax, kMin, 0},
      {-5, 5, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sorvane::batch::AgeOf(c.queued, c.now), c.age) << c.queued << " " << c.now;
}

}  // namespace
