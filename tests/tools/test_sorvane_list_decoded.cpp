// sorvane-list --decoded: the grid's header columns as the window's
// "Decoded text" shows them; the grid unchanged without it; refused where
// it would say nothing (the record formats decode already) or the opposite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_fixtures.h"

namespace {

using scan_test::RunTool;
using scan_test::TempDrive;

const std::string kBin = SORVANE_LIST_BIN;
const std::string kQueue = "Q:\\Mercury\\Queue";

// The fields of the grid's job rows (the header line and the counters'
// line left out).
std::vector<std::vector<std::string>> JobRows(const scan_test::RunResult& r) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = scan_test::Lines(r.out);
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (!lines[i].starts_with("#")) rows.push_back(scan_test::Fields(lines[i]));
  return rows;
}

TEST(SorvaneListDecoded, TheGridShowsDecodedHeadersOnlyWhenAsked) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF",
              "From: =?iso-8859-1?Q?J=F6rg?= <j@example.org>\r\n"
              "Subject: =?UTF-8?B?R2Vzw6R1c2U=?=\r\n"
              "To: =?UTF-8?B?R2Vzw6R1c2U?= <g@example.org>\r\n\r\nbody\r\n");
  drive.Write("Mercury/Queue/B.QDF", "Subject: Part\r\n =?UTF-8?Q?two?=\r\n\r\nbody\r\n");
  const scan_test::RunResult plain = RunTool(kBin, {kQueue}, drive.Root());
  const scan_test::RunResult decoded = RunTool(kBin, {"--decoded", kQueue}, drive.Root());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  const auto rawRows = JobRows(plain);
  const auto rows = JobRows(decoded);
  ASSERT_EQ(rows.size(), 2u) << decoded.out;
  ASSERT_EQ(rawRows.size(), 2u) << plain.out;
  // Without --decoded: as stored, first lines.
  EXPECT_EQ(rawRows[0][6], "=?UTF-8?B?R2Vzw6R1c2U=?=");
  EXPECT_EQ(rawRows[1][6], "Part");
  // With it: subject, from decoded; a broken word (no closing "?=") as
  // written; a folded value whole.
  EXPECT_EQ(rows[0][6], "Ges\xC3\xA4use");
  EXPECT_EQ(rows[0][7], "J\xC3\xB6rg <j@example.org>");
  EXPECT_EQ(rows[0][8], "=?UTF-8?B?R2Vzw6R1c2U?= <g@example.org>");
  EXPECT_EQ(rows[1][6], "Part two");
  // Every other column, the header line and the counters alike.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c : {0, 1, 2, 3, 4, 5, 9}) EXPECT_EQ(rows[r][c], rawRows[r][c]) << r << "," << c;
  EXPECT_EQ(scan_test::Lines(decoded.out).front(), scan_test::Lines(plain.out).front());
  EXPECT_EQ(scan_test::Lines(decoded.out).back(), scan_test::Lines(plain.out).back());
}

TEST(SorvaneListDecoded, IsRefusedWithTheRecordFormatsAndOtherModes) {
  TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: x\r\n\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--decoded", "--format", "tsv", kQueue},
        std::vector<std::string>{"--format=json", "--decoded", kQueue},
        std::vector<std::string>{"--decoded", "--names", kQueue},
        std::vector<std::string>{"--decoded", "--count", kQueue}}) {
    const scan_test::RunResult r = RunTool(kBin, args, drive.Root());
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("--decoded"), std::string::npos) << r.err;
  }
  const scan_test::RunResult grid = RunTool(kBin, {"--format", "grid", "--decoded", kQueue},
                                            drive.Root());
  EXPECT_EQ(grid.exitCode, 0) << grid.err;
}

}  // namespace
