// The window's command line: --help and --version answer without a window,
// anything else opens it.
#include "form/command_line.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using sorvane::form::AnswerCommandLine;

// A table of argument lists, each checked for whether the window opens, a zero exit code and how
// the printed text begins; when both --help and --version are given, the one that comes first
// decides the answer, and arguments such as -platform or -style neither open nor block anything.
TEST(CommandLine, HelpAndVersionPrintAndExitOthersOpenTheWindow) {
  struct Case {
    std::vector<std::string_view> args;
    bool openWindow;
    std::string_view starts;  // of the text printed
  };
  const Case cases[] = {
      {{}, true, ""},
      {{"-platform", "offscreen"}, true, ""},
      {{"--help"}, false, "usage: sorvane\n"},
      {{"--version"}, false, "sorvane " SORVANE_VERSION "\n"},
      {{"-style", "fusion", "--version", "--help"}, false, "sorvane "},
      {{"--help", "--version"}, false, "usage: "},
  };
  for (const Case& c : cases) {
    const auto answer = AnswerCommandLine(c.args);
    // Names the case in a failure message by its first argument.
    const std::string shown = c.args.empty() ? "(none)" : std::string(c.args[0]);
    EXPECT_EQ(answer.openWindow, c.openWindow) << shown;
    EXPECT_EQ(answer.exitCode, 0) << shown;
    // Only the start of the text is compared, since the full usage and version text is longer.
    EXPECT_EQ(answer.text.substr(0, c.starts.size()), c.starts) << shown;
    if (c.openWindow) {
      EXPECT_EQ(answer.text, "") << shown;
    }
  }
  // The help text must mention --version.
  EXPECT_NE(AnswerCommandLine(std::vector<std::string_view>{"--help"}).text.find("--version"),
            std::string::npos);
}

}  // namespace
