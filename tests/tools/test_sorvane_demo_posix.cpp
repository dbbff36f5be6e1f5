// sorvane-demo, run as a program, checked through sorvane-list and the files
// it leaves.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "environment.h"
#include "scan_fixtures.h"

namespace {

namespace fs = std::filesystem;
using scan_test::RunTool;
using scan_test::TempDrive;

// Program paths come from compile-time macros.
const std::string kDemo = SORVANE_DEMO_BIN;
const std::string kList = SORVANE_LIST_BIN;

// True when `s` is valid UTF-8 (no overlong or surrogate checks needed here).
bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // more is the number of continuation bytes the lead byte promises: 110xxxxx gives 1, 1110xxxx
    // gives 2, 11110xxx gives 3. A stray continuation byte or a byte of 0xF8 or above gives -1.
    // For example, "é" as C3 A9: C3>>5 is 6, so more is 1, and A9>>6 is 2.
    const int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The last continuation byte, at i + more, must lie inside the string. C3 at the very end
    // fails.
    if (more < 0 || i + more >= s.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += 1 + more;
  }
  return true;
}

// Any byte of 0x80 or above marks a non-ASCII subject. IsUtf8 then sorts such subjects into UTF-8
// and the rest, which are counted as Latin-1.
bool HasHighByte(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

bool IsUpperEightThree(const std::string& name, const std::string& ext) {
  // Twelve characters are needed: eight uppercase letters or digits plus a four-character
  // extension, as in "AB12CD34.QDF". A lowercase letter or punctuation in the first eight fails.
  if (name.size() != 12 || name.substr(8) != ext) return false;
  for (int i = 0; i < 8; ++i)
    if (!std::isupper(static_cast<unsigned char>(name[i])) &&
        !std::isdigit(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

std::set<std::string> FileNames(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // Names of folders are included. A listing error leaves the set empty or partial.
  for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

// The grid rows of a sorvane-list run (header and counters line left out).
std::vector<std::vector<std::string>> JobRows(const std::string& out) {
  std::vector<std::string> lines = scan_test::Lines(out);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) rows.push_back(scan_test::Fields(lines[i]));
  return rows;
}

TEST(SorvaneDemo, WritesAVariedDriveTree) {
  TempDrive drive;
  const std::string root = drive.Native("drive");
  // Drive P: is the tree the demo writes, below the scratch files.
  const support::ScopedVariable driveP("SORVANE_DRIVE_P", root.c_str());

  const scan_test::RunResult demo = RunTool(kDemo, {root, "--jobs", "60", "--seed", "7"}, drive.Root());
  ASSERT_EQ(demo.exitCode, 0) << demo.err;

  const scan_test::RunResult list = RunTool(kList, {}, drive.Root());
  ASSERT_EQ(list.exitCode, 0);
  const std::vector<std::string> lines = scan_test::Lines(list.out);
  // 62 lines are the header, one row for each of the 60 jobs, and the counters line.
  ASSERT_EQ(lines.size(), 62u);
  const std::vector<std::string> counters = scan_test::Fields(lines.back());
  ASSERT_EQ(counters.size(), 4u);
  EXPECT_EQ(counters[1], " 60");
  EXPECT_EQ(counters[3], " 1");  // the one zero-length data file

  const std::string queue = root + "/Mercury/Queue";
  const std::set<std::string> files = FileNames(queue);
  EXPECT_TRUE(fs::is_directory(queue + "/SUB.QDF"));
  // Each count must end above zero, which shows that seed 7 yields every kind of job the demo
  // makes.
  int latin1 = 0, utf8 = 0, zeroDate = 0, noQif = 0, withQif = 0, retried = 0, noControl = 0;
  for (const auto& row : JobRows(list.out)) {
    ASSERT_EQ(row.size(), 10u);
    EXPECT_TRUE(IsUpperEightThree(row[1], ".QDF")) << row[1];
    if (row[2].empty()) ++noQif;
    else {
      ++withQif;
      EXPECT_TRUE(files.count(row[2])) << "QIF file " << row[2] << " missing";
    }
    if (row[3] != "0") ++retried;
    // Rows showing this date are counted as jobs with a zero date.
    if (row[5] == "~1899/12/30 00:00:00") ++zeroDate;
    if (HasHighByte(row[6])) ++(IsUtf8(row[6]) ? utf8 : latin1);
    // substr(0, 9) keeps "NAME.", so "NAME.QCF" is the control file's name.
    if (!files.count(row[1].substr(0, 9) + "QCF")) ++noControl;
  }
  EXPECT_GT(latin1, 0);
  EXPECT_GT(utf8, 0);
  EXPECT_GT(zeroDate, 0);
  EXPECT_GT(noQif, 0);
  EXPECT_GT(withQif, 0);
  EXPECT_GT(retried, 0);
  EXPECT_GT(noControl, 0);

  // These P: paths resolve through the SORVANE_DRIVE_P variable set above. The numbers are the
  // rows each side queue must list.
  const std::pair<const char*, std::size_t> sideQueues[] = {{"P:\\Mercury\\Queue\\Wait", 5},
                                                            {"P:\\Mercury\\Queue\\Errors", 4}};
  for (const auto& [folder, jobs] : sideQueues)
    EXPECT_EQ(JobRows(RunTool(kList, {folder}, drive.Root()).out).size(), jobs) << folder;
  // Each of these folders must hold at least one entry.
  for (const char* folder : {"Mercury/Logs/Mercury_C", "Mercury/Logs/Mercury_E",
                             "Pmail/Mail/Admin", "Pmail/Mail/_Bounces", "Pmail/Mail/_Remail"})
    EXPECT_FALSE(FileNames(root + "/" + folder).empty()) << folder;
}

TEST(SorvaneDemo, SameSeedSameTreeOtherSeedOtherTree) {
  TempDrive drive;
  // Each call writes its own subfolder and returns that queue's listing, so trees from the same
  // seed are compared byte for byte.
  auto listing = [&](const std::string& sub, const std::string& seed) {
    const std::string root = drive.Native(sub);
    EXPECT_EQ(RunTool(kDemo, {root, "--jobs", "25", "--seed", seed}, drive.Root()).exitCode, 0);
    return RunTool(kList, {root + "/Mercury/Queue"}, drive.Root()).out;
  };
  const std::string a = listing("a", "42");
  EXPECT_EQ(listing("b", "42"), a);
  EXPECT_NE(listing("c", "43"), a);
}

TEST(SorvaneDemo, SecondRunLeavesAnExistingTreeAlone) {
  TempDrive drive;
  const std::string root = drive.Native("drive");
  ASSERT_EQ(RunTool(kDemo, {root, "--jobs", "10"}, drive.Root()).exitCode, 0);
  const std::string queue = root + "/Mercury/Queue";
  std::vector<std::string> data;
  // Only regular .QDF files are taken, so the SUB.QDF folder is skipped.
  for (const std::string& name : FileNames(queue))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".QDF" && fs::is_regular_file(queue + "/" + name))
      data.push_back(name);
  ASSERT_GE(data.size(), 2u);
  // One data file is edited and another removed. The second run must keep both changes and add no
  // file.
  drive.Write("drive/Mercury/Queue/" + data[0], "edited");
  fs::remove(queue + "/" + data[1]);
  const std::set<std::string> before = FileNames(queue);

  const scan_test::RunResult again = RunTool(kDemo, {root, "--jobs", "10"}, drive.Root());

  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.out.find("left as it is"), std::string::npos) << again.out;
  EXPECT_EQ(scan_test::ReadAll(queue + "/" + data[0]), "edited");
  EXPECT_EQ(FileNames(queue), before);
}

TEST(SorvaneDemo, BenchShapeIsPlainJobPairs) {
  TempDrive drive;
  const std::string root = drive.Native("drive");
  ASSERT_EQ(RunTool(kDemo, {root, "--jobs", "20000", "--bench-shape"}, drive.Root()).exitCode, 0);
  const std::string queue = root + "/Mercury/Queue";

  const std::set<std::string> files = FileNames(queue);
  // 20000 jobs, each with exactly one data and one control file, and nothing else in the folder.
  EXPECT_EQ(files.size(), 40000u);
  for (const std::string& name : files) {
    const bool data = IsUpperEightThree(name, ".QDF");
    ASSERT_TRUE(data || IsUpperEightThree(name, ".QCF")) << name;
    if (data) {
      EXPECT_TRUE(files.count(name.substr(0, 9) + "QCF")) << name;
    }
  }

  // The listing of a big queue comes out whole.
  const scan_test::RunResult list = RunTool(kList, {queue}, drive.Root());
  ASSERT_EQ(list.exitCode, 0);
  const std::vector<std::string> lines = scan_test::Lines(list.out);
  ASSERT_EQ(lines.size(), 20002u);
  EXPECT_EQ(scan_test::Fields(lines[20000])[0], "20000");
  EXPECT_EQ(scan_test::Fields(lines.back())[1], "20 000");
}

TEST(SorvaneDemo, RejectsBadArguments) {
  TempDrive drive;
  const std::string root = drive.Native("drive");
  // Each case must exit with 2 and print the usage line.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {root, "--jobs"},
      {root, "--jobs", "many"},
      {root, "--jobs", "-5"},
      {root, "--jobs", "99999999999"},
      {root, "--seed", "1x"},
      {root, "--colour"},
      {root, root + "2"},
  };
  for (const auto& args : cases) {
    const scan_test::RunResult r = RunTool(kDemo, args, drive.Root());
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "(none)" : args.back());
    EXPECT_NE(r.err.find("usage: sorvane-demo"), std::string::npos);
  }
  // The tree's root must not exist after every rejected call, so no failed run writes anything.
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace
