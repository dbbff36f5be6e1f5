// [Delete] ConfirmAbove: how many jobs a Delete may take before the window
// asks. A whole number from 0 (never ask) up; anything else is a warning
// and leaves the value before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "queue/delete_settings.h"

namespace {

namespace p = sorvane::platform;
using sorvane::queue::ReadDeleteSettings;

// One row: texts added in order as site1.ini, site2.ini and so on, the value expected, and the
// warnings expected.
struct ConfirmCase {
  const char* label;
  std::vector<std::string> files;  // applied in order, as "site1.ini", ...
  std::int64_t confirmAbove;
  std::vector<std::string> warnings = {};
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.label; }

class ConfirmAbove : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmAbove, ReadsAWholeNumberOrWarns) {
  const ConfirmCase& c = GetParam();
  p::SiteSettings s;
  // Every text goes into the same SiteSettings, so a key in a later file overrides the same key in
  // an earlier one.
  for (std::size_t i = 0; i < c.files.size(); ++i)
    p::AddSettingsText(c.files[i], "site" + std::to_string(i + 1) + ".ini", s);
  // Parse warnings are carried over so ReadDeleteSettings adds its own to them; InFileOrder's
  // result is what is compared.
  p::SettingsWarnings warnings = s.warnings;
  EXPECT_EQ(ReadDeleteSettings(s, warnings).confirmAbove, c.confirmAbove);
  EXPECT_EQ(p::InFileOrder(std::move(warnings)), c.warnings);
}

std::string Bad(int line, const std::string& value) {
  return "site1.ini:" + std::to_string(line) +
         ": [Delete] ConfirmAbove must be a whole number from 0 to 1000000, not \"" + value +
         "\"; line ignored";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmAbove,
    ::testing::Values(
        ConfirmCase{"UnsetIsFifty", {"[Delete]\nRecycleFolder = /bin\n"}, 50},
        ConfirmCase{"Zero", {"[Delete]\nConfirmAbove = 0\n"}, 0},
        ConfirmCase{"LetterCase", {"[delete]\nconfirmabove = 300\n"}, 300},
        ConfirmCase{"Largest", {"[Delete]\nConfirmAbove = 1000000\n"}, 1000000},
        ConfirmCase{"TooLarge", {"[Delete]\nConfirmAbove = 1000001\n"}, 50,
                    {Bad(2, "1000001")}},
        ConfirmCase{"ManyDigits", {"[Delete]\nConfirmAbove = 99999999999999999999\n"}, 50,
                    {Bad(2, "99999999999999999999")}},
        ConfirmCase{"Negative", {"[Delete]\nConfirmAbove = -1\n"}, 50, {Bad(2, "-1")}},
        ConfirmCase{"Words", {"[Delete]\nConfirmAbove = ten\n"}, 50, {Bad(2, "ten")}},
        ConfirmCase{"BadKeepsTheValueBefore", {"[Delete]\nConfirmAbove = 7\nConfirmAbove = 7x\n"},
                    7, {Bad(3, "7x")}},
        ConfirmCase{"LaterFileWins",
                    {"[Delete]\nConfirmAbove = 7\n", "[Delete]\nConfirmAbove = 9\n"}, 9}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
