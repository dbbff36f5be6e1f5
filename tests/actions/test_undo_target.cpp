// The line that names what an Undo would undo, from the window's command or
// from a journal run's plan: the same words either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "actions/undo_target.h"

namespace {

namespace a = sorvane::actions;

// One row of the table: the action word and job count passed in, the minute of the day, and the
// line expected back.
struct TargetCase {
  const char* label;
  const char* action;
  std::int64_t jobs;
  // Minutes since midnight; the last two rows show that -1 and 1440 each leave the time part off
  // the line.
  int minute;
  const char* line;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.label; }

class UndoTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(UndoTarget, NamesCommandCountAndStart) {
  const TargetCase& c = GetParam();
  EXPECT_EQ(a::UndoTargetLine(c.action, c.jobs, c.minute), c.line);
}

// 22 * 60 + 1 is 1321 minutes, shown as "(22:01)". "recycle" and "delete" both read as Delete, a
// count of 1 takes "job", and an unknown action keeps its own word. The labels become the test
// names, so each must be unique and a valid name.
INSTANTIATE_TEST_SUITE_P(
    Table, UndoTarget,
    ::testing::Values(
        TargetCase{"Recycle", "recycle", 300, 22 * 60 + 1, "Undo Delete of 300 jobs (22:01)"},
        TargetCase{"DeleteClaim", "delete", 2, 0, "Undo Delete of 2 jobs (00:00)"},
        TargetCase{"Hold", "hold", 1, 9 * 60 + 5, "Undo Hold of 1 job (09:05)"},
        TargetCase{"Release", "release", 7, 1439, "Undo Release of 7 jobs (23:59)"},
        TargetCase{"Error", "error", 3, 600, "Undo Errore of 3 jobs (10:00)"},
        TargetCase{"OtherActionAsWritten", "purge", 4, 60, "Undo purge of 4 jobs (01:00)"},
        TargetCase{"NoTimeKnown", "hold", 5, -1, "Undo Hold of 5 jobs"},
        TargetCase{"TimeOutOfRange", "hold", 5, 1440, "Undo Hold of 5 jobs"}),
    [](const auto& info) { return std::string(info.param.label); });

// A journal time text and the seconds expected from it; nullopt where the text must be refused.
struct TimeCase {
  const char* time;
  std::optional<std::int64_t> seconds;
};

class JournalTimeSeconds : public ::testing::TestWithParam<TimeCase> {};

TEST_P(JournalTimeSeconds, ReadsOnlyRealUtcTimes) {
  EXPECT_EQ(a::SecondsOfJournalTime(GetParam().time), GetParam().seconds);
}

// The epoch reads as 0, and 29 February only in a leap year. Month 13, hour 24, a space in place
// of T and an empty text each give no value.
INSTANTIATE_TEST_SUITE_P(
    Table, JournalTimeSeconds,
    ::testing::Values(TimeCase{"1970-01-01T00:00:00.000Z", 0},
                      TimeCase{"2026-12-13T15:52:01.123Z", 1797177121},
                      TimeCase{"2024-02-29T23:59:59.999Z", 1709251199},
                      TimeCase{"2025-02-29T00:00:00.000Z", std::nullopt},  // no such day
                      TimeCase{"2026-13-01T00:00:00.000Z", std::nullopt},
                      TimeCase{"2026-12-13T24:00:00.000Z", std::nullopt},
                      TimeCase{"2026-12-13 15:52:01.123Z", std::nullopt},
                      TimeCase{"", std::nullopt}));

// The tool's line comes from the run's first line: its action, the jobs an
// undo acts on, its time read in local time.
TEST(UndoTargetOfPlan, ReadsTheRunsFirstLine) {
  a::UndoPlan plan;
  plan.run = "20261213T155201Z-1a2b3c4d";
  plan.action = "recycle";
  plan.jobs = 300;
  plan.time = "2026-12-13T15:52:01.123Z";
  std::int64_t asked = -1;
  // The callback stands in for local time. It records the seconds it is given and answers minute
  // 1321, so the line shows 22:01 rather than the UTC 15:52.
  const std::string line = a::UndoTargetLine(plan, [&](std::int64_t t) {
    asked = t;
    return 22 * 60 + 1;
  });
  EXPECT_EQ(line, "Undo Delete of 300 jobs (22:01)");
  // The callback got the same seconds the table above expects for this time text.
  EXPECT_EQ(asked, 1797177121);
  // An unreadable time drops only the time part; the rest of the line stays.
  plan.time = "forged";
  EXPECT_EQ(a::UndoTargetLine(plan, [](std::int64_t) { return 0; }), "Undo Delete of 300 jobs");
  // With no run name the line is empty, whatever the other fields hold.
  plan.run.clear();
  EXPECT_EQ(a::UndoTargetLine(plan, [](std::int64_t) { return 0; }), "");
}

}  // namespace
