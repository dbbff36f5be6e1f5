#include "platform/append_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "temp_drive.h"

namespace {

using sorvane::platform::AppendFile;

class AppendFileTest : public ::testing::Test {
 protected:
  support::TempDrive drive_{'T'};
};

// The line `n` of writer `who`: long enough that a write split in two, or
// two writes mixed, shows as a line that is not one of these.
std::string LineOf(char who, int n) {
  std::string line = std::string(1, who) + std::to_string(n) + ":";
  line.append(100 + static_cast<std::size_t>(n % 7) * 500, who);
  return line + "\n";
}

// Two writers, each with its own AppendFile on the one file, write at once:
// every line comes out whole and every line of each writer is there, in its
// writer's order.
TEST_F(AppendFileTest, TwoWritersInterleaveWholeLines) {
  drive_.MakeDir("Journal");
  constexpr int kLines = 400;
  const std::string path = "T:\\Journal\\M1.jsonl";
  std::vector<std::thread> writers;
  std::vector<int> failures(2, 0);
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      AppendFile file;
      int error = 0;
      if (!file.Open(path, &error)) {
        failures[w] = -1;
        return;
      }
      for (int n = 0; n < kLines; ++n)
        if (!file.Append(LineOf(static_cast<char>('a' + w), n), &error)) ++failures[w];
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));

  const std::string text = drive_.Read("Journal/M1.jsonl");
  std::map<char, int> next{{'a', 0}, {'b', 0}};
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "last line cut at byte " << at;
    std::string line = text.substr(at, end + 1 - at);
    // Blanks before a line pad the file to a page boundary where the line
    // would have crossed one (a reader takes them as JSON's white space).
    line.erase(0, line.find_first_not_of(' '));
    const char who = line[0];
    ASSERT_TRUE(who == 'a' || who == 'b') << "line at byte " << at;
    ASSERT_EQ(line, LineOf(who, next[who])) << "line at byte " << at;
    ++next[who];
    at = end + 1;
  }
  EXPECT_EQ(next['a'], kLines);
  EXPECT_EQ(next['b'], kLines);
}

// An existing file keeps what it holds; the bytes are in the file as soon
// as Append returns, while it is still open; a second Open goes on at the
// end of the other file.
TEST_F(AppendFileTest, NeverTruncatesAndWritesThrough) {
  drive_.Write("Journal/M1.jsonl", "{\"old\":1}\nno line end");
  AppendFile file;
  int error = -1;
  ASSERT_TRUE(file.Open("T:\\Journal\\M1.jsonl", &error));
  EXPECT_TRUE(file.IsOpen());
  ASSERT_TRUE(file.Append("\n{\"new\":2}\n", &error));
  EXPECT_EQ(drive_.Read("Journal/M1.jsonl"), "{\"old\":1}\nno line end\n{\"new\":2}\n");

  drive_.Write("Journal/M2.jsonl", "two\n");
  ASSERT_TRUE(file.Open("T:\\Journal\\M2.jsonl", &error));
  ASSERT_TRUE(file.Append("three\n", &error));
  EXPECT_EQ(drive_.Read("Journal/M2.jsonl"), "two\nthree\n");
  EXPECT_EQ(drive_.Read("Journal/M1.jsonl"), "{\"old\":1}\nno line end\n{\"new\":2}\n");
  EXPECT_EQ(error, -1) << "error set on success";
}

// A file that is missing is made; its folder is found in other letters,
// as every queue path is.
TEST_F(AppendFileTest, MakesMissingFileInFolderOfOtherLetters) {
  drive_.MakeDir("JOURNAL");
  AppendFile file;
  ASSERT_TRUE(file.Open("T:\\journal\\M1.jsonl", nullptr));
  ASSERT_TRUE(file.Append("one\n", nullptr));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(drive_.Read("JOURNAL/M1.jsonl"), "one\n");
}

struct FailCase {
  const char* name;
  const char* path;
};

class AppendFileFails : public AppendFileTest, public ::testing::WithParamInterface<FailCase> {};

// No folder, or a folder under the file's name: Open fails with the
// system's code, makes nothing, and leaves the object closed (Append fails
// too).
TEST_P(AppendFileFails, OpenFailsWithErrorCode) {
  drive_.MakeDir("Journal/M1.jsonl");
  drive_.Write("Journal/keep.txt", "k");
  AppendFile file;
  int error = 0;
  EXPECT_FALSE(file.Open(GetParam().path, &error));
  EXPECT_NE(error, 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(drive_.Exists("Missing"));
  error = 0;
  EXPECT_FALSE(file.Append("x\n", &error));
  EXPECT_NE(error, 0);
  EXPECT_EQ(drive_.Read("Journal/keep.txt"), "k");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendFileFails,
    ::testing::Values(FailCase{"MissingFolder", "T:\\Missing\\M1.jsonl"},
                      FailCase{"FolderOfTheName", "T:\\Journal\\M1.jsonl"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// A failed Open closes the file opened before: nothing goes to the old one.
TEST_F(AppendFileTest, FailedOpenClosesTheEarlierFile) {
  drive_.Write("Journal/M1.jsonl", "");
  AppendFile file;
  ASSERT_TRUE(file.Open("T:\\Journal\\M1.jsonl", nullptr));
  EXPECT_FALSE(file.Open("T:\\Missing\\M1.jsonl", nullptr));
  EXPECT_FALSE(file.Append("stray\n", nullptr));
  EXPECT_EQ(drive_.Read("Journal/M1.jsonl"), "");
}

}  // namespace
