// The alerts' rule over sequences of ticks, by a fake clock: the user is
// told exactly once each time an alert comes on, never while it holds, and
// the line says since when each alert holds.
#include "form/alert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using sorvane::form::AlertClock;
using sorvane::form::AlertNotice;
using sorvane::form::AlertRules;
using sorvane::form::AlertSettings;
using sorvane::form::PlaceFacts;

constexpr char kPlace[] = "P:\\Mercury\\Queue";
constexpr std::int64_t kT = 14 * 3600;  // 14:00 UTC, the first tick
constexpr std::int64_t k2h = 2 * 3600;

AlertSettings TwoHours() { return AlertSettings{k2h, "2h"}; }

// A clock the test moves; local time is UTC.
struct FakeClock {
  std::int64_t now = kT;
  AlertClock Clock() {
    return AlertClock{[this] { return now; },
                      [](std::int64_t t) { return static_cast<int>(t / 60 % 1440); }};
  }
};

// One tick: its time, the facts of the one place, and what it must give.
struct Tick {
  std::int64_t at;
  std::optional<std::int64_t> oldest;
  std::optional<std::int64_t> errors;
  std::vector<std::string> told;  // the notices' summaries, in order
  std::string line;
};

struct Sequence {
  const char* name;
  std::vector<Tick> ticks;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class AlertSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(AlertSequence, TellsOncePerChangeOfState) {
  FakeClock clock;
  AlertRules rules(TwoHours(), clock.Clock());
  int n = 0;
  for (const Tick& tick : GetParam().ticks) {
    SCOPED_TRACE("tick " + std::to_string(++n));
    clock.now = tick.at;
    const std::vector<AlertNotice> notices =
        rules.Judge({PlaceFacts{kPlace, tick.oldest, tick.errors}});
    std::vector<std::string> told;
    for (const AlertNotice& notice : notices) {
      EXPECT_EQ(notice.body, kPlace);
      told.push_back(notice.summary);
    }
    EXPECT_EQ(told, tick.told);
    EXPECT_EQ(rules.Line(), tick.line);
  }
}

const std::string kOld1359 = "Oldest job older than 2h since 13:59";
const std::string kOld1600 = "Oldest job older than 2h since 16:00";

INSTANTIATE_TEST_SUITE_P(
    Ticks, AlertSequence,
    ::testing::Values(
        // Old, still old, still old: told once; the time is when the job
        // passed the limit, before the watch saw it.
        Sequence{"OldStaysOld",
                 {{kT, kT - k2h - 60, 0, {kOld1359}, kOld1359},
                  {kT + 60, kT - k2h - 60, 0, {}, kOld1359},
                  {kT + 600, kT - k2h - 60, 0, {}, kOld1359}}},
        // Old, not old (the job left), old again: told twice.
        Sequence{"OldNotOldOld",
                 {{kT, kT - k2h - 60, 0, {kOld1359}, kOld1359},
                  {kT + 60, kT, 0, {}, ""},
                  {kT + k2h + 1, kT, 0, {kOld1600}, kOld1600}}},
        // Time alone makes a job old; exactly the limit is not older.
        Sequence{"PassesTheLimitWithTime",
                 {{kT, kT, 0, {}, ""},
                  {kT + k2h, kT, 0, {}, ""},
                  {kT + k2h + 1, kT, 0, {kOld1600}, kOld1600}}},
        // No job, or none of known time, or one from the future: not old.
        Sequence{"NoJobOfKnownAge",
                 {{kT, std::nullopt, 0, {}, ""}, {kT + 60, kT + 10 * k2h, 0, {}, ""}}},
        // \Errors: what is there at first is no news; a gain is told once,
        // the line follows the count while the alert holds, and the alert
        // ends when the count is back; a new gain is told again.
        Sequence{"ErrorsGainHoldAndEnd",
                 {{kT, std::nullopt, 3, {}, ""},
                  {kT + 60, std::nullopt, 3, {}, ""},
                  {kT + 120,
                   std::nullopt,
                   5,
                   {"\\Errors gained 2 jobs since 14:02"},
                   "\\Errors gained 2 jobs since 14:02"},
                  {kT + 180, std::nullopt, 6, {}, "\\Errors gained 3 jobs since 14:02"},
                  {kT + 240, std::nullopt, 4, {}, "\\Errors gained 1 job since 14:02"},
                  {kT + 300, std::nullopt, 3, {}, ""},
                  {kT + 360,
                   std::nullopt,
                   4,
                   {"\\Errors gained 1 job since 14:06"},
                   "\\Errors gained 1 job since 14:06"}}},
        // Jobs taken out of \Errors lower what a gain is measured from.
        Sequence{"ErrorsFallThenGain",
                 {{kT, std::nullopt, 5, {}, ""},
                  {kT + 60, std::nullopt, 2, {}, ""},
                  {kT + 120,
                   std::nullopt,
                   3,
                   {"\\Errors gained 1 job since 14:02"},
                   "\\Errors gained 1 job since 14:02"}}},
        // A listing that failed knows nothing: the alert stays as it was.
        Sequence{"ErrorsNotListed",
                 {{kT, std::nullopt, std::nullopt, {}, ""},
                  {kT + 60, std::nullopt, 2, {}, ""},
                  {kT + 120, std::nullopt, std::nullopt, {}, ""},
                  {kT + 180,
                   std::nullopt,
                   4,
                   {"\\Errors gained 2 jobs since 14:03"},
                   "\\Errors gained 2 jobs since 14:03"},
                  {kT + 240, std::nullopt, std::nullopt, {}, "\\Errors gained 2 jobs since 14:03"},
                  {kT + 300, std::nullopt, 4, {}, "\\Errors gained 2 jobs since 14:03"}}},
        // Both at once: old first, then errors, in one line.
        Sequence{"BothInOneTick",
                 {{kT, kT, 1, {}, ""},
                  {kT + k2h + 60,
                   kT,
                   2,
                   {kOld1600, "\\Errors gained 1 job since 16:01"},
                   kOld1600 + "; \\Errors gained 1 job since 16:01"},
                  {kT + k2h + 120, kT, 2, {}, kOld1600 + "; \\Errors gained 1 job since 16:01"}}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(AlertRules, NoLimitSetNoAgeAlert) {
  FakeClock clock;
  AlertRules rules(AlertSettings{}, clock.Clock());
  EXPECT_TRUE(rules.Judge({PlaceFacts{kPlace, 0, 0}}).empty());
  EXPECT_EQ(rules.Line(), "");
}

// Each place has its own state: one place's alert says nothing of
// another's; the line names the places; a place no longer watched is
// forgotten, and told afresh when it comes back.
TEST(AlertRules, StatePerPlace) {
  FakeClock clock;
  AlertRules rules(TwoHours(), clock.Clock());
  const std::string p = "P:\\Mercury\\Queue", q = "Q:\\Mercury\\Queue";
  const std::int64_t old = kT - k2h - 60, young = kT;
  std::vector<AlertNotice> told = rules.Judge({{p, old, 0}, {q, young, 0}});
  EXPECT_EQ(told, (std::vector<AlertNotice>{{kOld1359, p}}));
  EXPECT_EQ(rules.Line(), p + ": " + kOld1359);

  clock.now += 60;
  told = rules.Judge({{p, old, 0}, {q, old, 1}});
  EXPECT_EQ(told,
            (std::vector<AlertNotice>{{kOld1359, q}, {"\\Errors gained 1 job since 14:01", q}}));
  EXPECT_EQ(rules.Line(), p + ": " + kOld1359 + "; " + q + ": " + kOld1359 + "; " + q +
                              ": \\Errors gained 1 job since 14:01");

  // P alone: no place name; Q forgotten.
  clock.now += 60;
  EXPECT_TRUE(rules.Judge({{p, old, 0}}).empty());
  EXPECT_EQ(rules.Line(), kOld1359);
  clock.now += 60;
  told = rules.Judge({{p, old, 0}, {q, old, 1}});
  EXPECT_EQ(told, (std::vector<AlertNotice>{{kOld1359, q}}));

  // The same place twice in one tick is judged once.
  rules.Forget();
  EXPECT_EQ(rules.Line(), "");
  told = rules.Judge({{p, old, 0}, {p, old, 0}});
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(rules.Line(), kOld1359);
}

}  // namespace
