// The tools' shared command line and output, tested in the library itself:
// which argument goes where, what is a usage error, and how the output
// buffer escapes cells and decides when to write.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "scan_fixtures.h"
#include "tools/tool_args.h"
#include "tools/tool_output.h"

namespace {

using sorvane::tools::ToolArgs;

struct Parsed {
  ToolArgs args;
  std::vector<std::string> taken;  // what reached `take`, "!" marking optionsEnded
};

// Parses `words` with the flags "--all" and "--null"; `take` keeps "--all"
// and "--null" as flags, a word starting "stop" as a refusal, anything else
// as the folder.
Parsed Parse(std::vector<std::string> words) {
  Parsed p;
  std::vector<char*> argv{const_cast<char*>("tool")};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const auto take = [&p](const std::vector<std::string>& rest, std::size_t& i) {
    p.taken.push_back((p.args.optionsEnded ? "!" : "") + rest[i]);
    if (rest[i].rfind("stop", 0) == 0) {
      p.args.error = "refused " + rest[i];
      return false;
    }
    if (!p.args.optionsEnded && (rest[i] == "--all" || rest[i] == "--null")) return true;
    return p.args.TakeFolder(rest[i]);
  };
  sorvane::tools::ToolOptions options;
  options.flags = {"--all", "--null"};
  sorvane::tools::ParseToolArgs(static_cast<int>(argv.size() - 1), argv.data(), p.args, take,
                                options);
  return p;
}

TEST(ToolArgs, ArgumentsReachTheToolOrBecomeUsageErrors) {
  const struct {
    std::vector<std::string> words;
    std::string error;                // empty: parsed
    std::vector<std::string> taken;
    std::string folder;
  } cases[] = {
      {{"--all", "Q:/Mercury/Queue"}, "", {"--all", "Q:/Mercury/Queue"}, "Q:\\Mercury\\Queue"},
      {{"--all=yes"}, "--all takes no value: \"--all=yes\"", {}, "P:\\Mercury\\Queue"},
      {{"--help=1"}, "--help takes no value: \"--help=1\"", {}, "P:\\Mercury\\Queue"},
      {{"--version=2"}, "--version takes no value: \"--version=2\"", {}, "P:\\Mercury\\Queue"},
      // After "--" an option's name is a folder too: "--all" is a second one.
      {{"--", "-odd", "--all"}, "one queue folder only: \"--all\" after \"-odd\"",
       {"!-odd", "!--all"}, "-odd"},
      {{"-x"}, "unknown option \"-x\"", {"-x"}, "P:\\Mercury\\Queue"},
      {{"A:\\q", "B:\\q"}, "one queue folder only: \"B:\\q\" after \"A:\\q\"", {"A:\\q", "B:\\q"},
       "A:\\q"},
      {{"stop1", "--all"}, "refused stop1", {"stop1"}, "P:\\Mercury\\Queue"},
      {{"--subject"}, "--subject needs a value", {}, "P:\\Mercury\\Queue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    const Parsed p = Parse(c.words);
    EXPECT_EQ(p.args.error, c.error);
    EXPECT_EQ(p.taken, c.taken);
    EXPECT_EQ(p.args.folder, c.folder);
  }
}

TEST(ToolArgs, HelpAndVersionAreFlagsNotFolders) {
  const Parsed p = Parse({"--help", "--version"});
  EXPECT_EQ(p.args.error, "");
  EXPECT_TRUE(p.args.help);
  EXPECT_TRUE(p.args.version);
  EXPECT_TRUE(p.taken.empty());
  EXPECT_FALSE(p.args.folderGiven);
}

TEST(ToolArgs, SplitOptionSplitsOnlyLongOptionsWithAValue) {
  const struct {
    const char* arg;
    const char* name;
    const char* value;  // nullptr: none
  } cases[] = {
      {"--top=5", "--top", "5"},     {"--top=", "--top", ""},   {"--a=b=c", "--a", "b=c"},
      {"--top", "--top", nullptr},   {"-x=1", "-x=1", nullptr}, {"P:\\a=b", "P:\\a=b", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const sorvane::tools::OptionArg o = sorvane::tools::SplitOption(c.arg);
    EXPECT_EQ(o.name, c.name);
    ASSERT_EQ(o.value.has_value(), c.value != nullptr);
    if (c.value) {
      EXPECT_EQ(*o.value, c.value);
    }
  }
}

// What an Output wrote to its stream, read back from a scratch file.
std::string WrittenBy(void (*put)(sorvane::tools::Output&)) {
  scan_test::TempDrive drive;
  const std::string path = drive.Root() + "/out";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "(cannot write " + path + ")";
  {
    sorvane::tools::Output out(f);
    put(out);
  }  // the destructor flushes
  std::fclose(f);
  return scan_test::ReadAll(path);
}

TEST(ToolOutput, EscapesKeepACellOnOneLineAndTheDestructorFlushes) {
  EXPECT_EQ(WrittenBy([](sorvane::tools::Output& out) {
              out.PutEscaped("a\\b\tc\nd\re\xFF");
              out.Put('|');
              out.Stream() << 42;
              out.EndLine();
            }),
            "a\\\\b\\tc\\nd\\re\xFF|42\n");
}

// Escapes first, last, side by side, alone; plain text between them.
struct EdgeCell {
  const char* cell;
  const char* written;
};
constexpr EdgeCell kEdgeCells[] = {
    {"", "\n"},
    {"\t", "\\t\n"},
    {"\\\\", "\\\\\\\\\n"},
    {"\tab\r\n", "\\tab\\r\\n\n"},
    {"a\n\nb", "a\\n\\nb\n"},
    {"plain text", "plain text\n"},
};

TEST(ToolOutput, EscapesAtTheEdgesOfACell) {
  std::string expected;
  for (const EdgeCell& c : kEdgeCells) expected += c.written;
  EXPECT_EQ(WrittenBy([](sorvane::tools::Output& out) {
              for (const EdgeCell& c : kEdgeCells) {
                out.PutEscaped(c.cell);
                out.EndLine();
              }
            }),
            expected);
}

TEST(ToolOutput, DueOnceALineHasWaitedTheLatency) {
  scan_test::TempDrive drive;
  std::FILE* f = std::fopen((drive.Root() + "/out").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  {
    sorvane::tools::Output out(f);
    const auto t0 = sorvane::tools::Clock::now() + std::chrono::hours(1);
    EXPECT_FALSE(out.Due(t0));  // nothing buffered: the wait starts now
    out.Put("row");
    EXPECT_FALSE(out.Due(t0 + std::chrono::milliseconds(99)));
    EXPECT_TRUE(out.Due(t0 + std::chrono::milliseconds(100)));
    EXPECT_TRUE(out.Finish());
    EXPECT_FALSE(out.Due(t0 + std::chrono::hours(2)));  // written: nothing is due
  }
  std::fclose(f);
}

}  // namespace
