// The reader count of a scan: SORVANE_SCAN_READERS when valid, else what
// it is without it, with one message for a value that is set but wrong.
#include "grid/scan_readers.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

namespace g = sorvane::grid;

TEST(ParseScanReaders, TakesOnlyWholeNumbersInRange) {
  struct Case {
    const char* text;
    int readers;
  };
  const Case cases[] = {
      {"1", 1},   {"8", 8},   {"08", 8},  {"64", 64}, {"32", 32},
      {"0", 0},   {"65", 0},  {"100", 0}, {"", 0},    {"-4", 0},
      {"+4", 0},  {" 4", 0},  {"4 ", 0},  {"4x", 0},  {"x", 0},
      {"1e1", 0}, {"0x10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(g::ParseScanReaders(c.text), c.readers) << '"' << c.text << '"';
}

TEST(ScanReaderCount, FollowsTheEnvironmentAndNamesABadValueOnce) {
  ::unsetenv("SORVANE_SCAN_READERS");
  const int unset = g::ScanReaderCount();  // the settings file's, else the default
  ::setenv("SORVANE_SCAN_READERS", "1", 1);
  EXPECT_EQ(g::ScanReaderCount(), 1);
  ::setenv("SORVANE_SCAN_READERS", "12", 1);
  EXPECT_EQ(g::ScanReaderCount(), 12);

  ::setenv("SORVANE_SCAN_READERS", "a few", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(g::ScanReaderCount(), unset);
  EXPECT_EQ(g::ScanReaderCount(), unset);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("SORVANE_SCAN_READERS=\"a few\" ignored"), std::string::npos) << err;
  EXPECT_EQ(err.find("ignored"), err.rfind("ignored")) << err;  // said once
  ::unsetenv("SORVANE_SCAN_READERS");
}

}  // namespace
