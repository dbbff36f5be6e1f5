// The reader count of a scan: SORVANE_SCAN_READERS when valid, else what
// it is without it, with one message for a value that is set but wrong;
// and the rule by which a scan's readers grow with the share.
#include "scan/scan_readers.h"
#include "scan/scan_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "environment.h"

namespace {

namespace g = sorvane::scan;

TEST(ParseScanReaders, TakesOnlyWholeNumbersInRange) {
  struct Case {
    const char* text;
    int readers;
  };
  const Case cases[] = {
      {"1", 1},   {"8", 8},    {"08", 8},  {"64", 64},  {"128", 128}, {"032", 32},
      {"0", 0},   {"129", 0},  {"1000", 0}, {"", 0},    {"-4", 0},
      {"+4", 0},  {" 4", 0},   {"4 ", 0},  {"4x", 0},   {"x", 0},
      {"1e1", 0}, {"0x10", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sorvane::scan::ParseScanReaders(c.text), c.readers) << '"' << c.text << '"';
}

TEST(ScanReaderPlan, FollowsTheEnvironmentAndABadValueIsAWarningNotOutput) {
  const support::ScopedVariable variable("SORVANE_SCAN_READERS", nullptr);
  const g::ReaderPlan unset = g::ScanReaderPlan();  // the settings file's, else growing
  variable.Set("1");
  EXPECT_EQ(g::ScanReaderPlan(), (g::ReaderPlan{1, 1}));
  variable.Set("12");
  EXPECT_EQ(g::ScanReaderPlan(), (g::ReaderPlan{12, 12}));

  EXPECT_EQ(g::ScanReadersVariableWarning(), "");

  variable.Set("a few");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(g::ScanReaderPlan(), unset);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the front ends name it
  const std::string plan = unset.start == unset.most
                               ? std::to_string(unset.start)
                               : std::to_string(unset.start) + " growing up to " +
                                     std::to_string(unset.most);
  EXPECT_EQ(g::ScanReadersVariableWarning(),
            "SORVANE_SCAN_READERS=\"a few\" ignored: a whole number from 1 to 128; using " +
                plan);
}

// A growing plan starts with one reader on a local file system and as it
// always did on a share; a count that is fixed stays, on either.
TEST(PlanForFolder, OneReaderToStartWithOnALocalFileSystem) {
  struct Case {
    g::ReaderPlan plan;
    bool local;
    g::ReaderPlan expected;
  };
  const Case cases[] = {
      {{8, 128}, true, {1, 128}},  {{8, 128}, false, {8, 128}},
      {{2, 16}, true, {1, 16}},    {{4, 4}, true, {4, 4}},
      {{1, 1}, true, {1, 1}},      {{1, 1}, false, {1, 1}},
      {{12, 12}, false, {12, 12}},
  };
  for (const Case& c : cases) {
    const g::ReaderPlan got = g::PlanForFolder(c.plan, c.local);
    EXPECT_EQ(got, c.expected) << c.plan.start << ".." << c.plan.most << (c.local ? " local" : "");
  }
}

// One step of a scan as the growth rule sees it: `jobs` jobs read at the
// count of the moment, each taking `seconds`, with the consumer waiting
// meanwhile or not, and a reader waiting for room meanwhile or not.
struct Step {
  int jobs;
  double seconds;
  bool consumerWaited;
  int reading = 0;  // readers reading as each job ends; 0: all
  bool readerWaitedForRoom = false;
};

int ReadersAfter(g::ReaderPlan plan, const std::vector<Step>& steps, bool* settled = nullptr) {
  g::ReaderGrowth growth(plan);
  for (const Step& s : steps) {
    if (s.consumerWaited) growth.ConsumerWaited();
    if (s.readerWaitedForRoom) growth.ReaderWaitedForRoom();
    for (int i = 0; i < s.jobs; ++i) growth.JobRead(s.seconds, s.reading);
  }
  if (settled != nullptr) *settled = growth.Settled();
  return growth.Readers();
}

TEST(ReaderGrowth, DoublesWhileThroughputGrowsAndStopsWhenItDoesNot) {
  struct Case {
    const char* what;
    g::ReaderPlan plan;
    std::vector<Step> steps;
    int readers;
    bool settled;
  };
  const Case cases[] = {
      {"nothing read yet", {8, 128}, {}, 8, false},
      {"consumer never waits (a local disk)", {8, 128}, {{8, 0.001, false}, {8, 0.001, false}}, 8,
       false},
      {"latency-bound: every doubling doubles the jobs per second",
       {8, 128},
       {{8, 0.02, true}, {16, 0.02, true}, {32, 0.02, true}, {64, 0.02, true}},
       128,
       true},
      {"the share saturates at 32: time per job doubles from there",
       {8, 128},
       {{8, 0.02, true}, {16, 0.02, true}, {32, 0.02, true}, {64, 0.04, true}},
       64,
       true},
      {"CPU-bound: twice the readers, twice the time per job",
       {8, 128},
       {{8, 0.001, true}, {16, 0.002, true}},
       16,
       true},
      {"a little better is not worth more threads",
       {8, 128},
       {{8, 0.010, true}, {16, 0.017, true}},
       16,
       true},
      {"a third more jobs per second is not worth twice the threads",
       {8, 128},
       {{8, 0.010, true}, {16, 0.015, true}},
       16,
       true},
      {"half as many more is",
       {8, 128},
       {{8, 0.010, true}, {16, 0.013, true}, {32, 0.016, true}},
       64,
       false},
      {"never beyond the plan's most", {8, 20}, {{8, 0.02, true}, {16, 0.02, true}}, 20, true},
      {"readers waiting for room bring nothing: four read at any count",
       {8, 128},
       {{8, 0.001, true, 4}, {16, 0.001, true, 4}, {32, 0.001, true, 4}},
       16,
       true},
      {"a fixed count never moves", {5, 5}, {{5, 0.02, true}, {5, 0.02, true}}, 5, true},
      {"fewer jobs than readers: no decision yet", {8, 128}, {{7, 0.02, true}}, 8, false},
      // A local file system: one reader to start with.
      {"one reader that keeps up stays alone",
       {1, 128},
       {{32, 0.00002, false}, {32, 0.00002, false, 0, true}, {32, 0.00002, false, 0, true}},
       1,
       false},
      {"one reader the consumer waits for gets a second", {1, 128}, {{32, 0.00002, true}}, 2,
       false},
      {"the consumer waited, but the reader also waited for room: no more",
       {1, 128},
       {{32, 0.00002, true, 0, true}, {32, 0.00002, true, 0, true}},
       1,
       false},
      {"waits for room in one step only hold that step back",
       {1, 128},
       {{32, 0.00002, true, 0, true}, {32, 0.00002, true}},
       2,
       false},
      {"two readers on two cores: the second brought too little",
       {1, 128},
       {{1, 0.00002, true}, {32, 0.00003, true}},
       2,
       true},
      {"a cold disk: every doubling doubles the jobs per second",
       {1, 128},
       {{1, 0.005, true}, {2, 0.005, true}, {4, 0.005, true}, {8, 0.005, true}},
       16,
       false},
      {"readers ahead of a consumer that waited at times: the count stays",
       {8, 128},
       {{8, 0.02, true, 0, true}, {8, 0.02, true, 0, true}, {8, 0.02, true, 0, true}},
       8,
       false},
  };
  for (const Case& c : cases) {
    bool settled = false;
    EXPECT_EQ(ReadersAfter(c.plan, c.steps, &settled), c.readers) << c.what;
    EXPECT_EQ(settled, c.settled) << c.what;
  }
}

// Readers of quick jobs report them in bunches: a bunch counts as its jobs
// one by one would, readers reading beyond the count included.
TEST(ReaderGrowth, ABunchOfJobsCountsAsTheJobsOneByOne) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"latency-bound", {{8, 0.02, true}, {16, 0.02, true}, {32, 0.02, true}}},
      {"CPU-bound", {{8, 0.001, true}, {16, 0.002, true}}},
      {"readers waiting for room", {{8, 0.001, true, 4}, {16, 0.001, true, 4}}},
      {"more reading than the count", {{8, 0.02, true, 12}, {16, 0.02, true, 40}}},
      {"a few reading, then more than the count", {{8, 0.01, true, 2}, {16, 0.03, true, 40}}},
  };
  for (const Case& c : cases) {
    g::ReaderGrowth bunched(g::ReaderPlan{8, 128});
    for (const Step& s : c.steps) {
      if (s.consumerWaited) bunched.ConsumerWaited();
      const double reading = s.reading > 0 ? s.reading : bunched.Readers();
      for (int done = 0; done < s.jobs; done += 4) {
        const int n = std::min(4, s.jobs - done);
        bunched.JobsRead(n, s.seconds * n, reading * n);
      }
    }
    bool settled = false;
    EXPECT_EQ(bunched.Readers(), ReadersAfter({8, 128}, c.steps, &settled)) << c.what;
    EXPECT_EQ(bunched.Settled(), settled) << c.what;
  }
}

}  // namespace
