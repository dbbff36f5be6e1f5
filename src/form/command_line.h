// The window's command line: "--help" and "--version" print their text and
// end the program before any window (or display) is needed; anything else
// is left to the toolkit and the window opens. Pure functions.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sorvane::form {

struct CommandLineAnswer {
  bool openWindow = true;  // false: print `text` on standard output and exit
  std::string text;
  int exitCode = 0;
};

// The answer to the arguments after the program's name; the first of
// "--help" and "--version" decides.
CommandLineAnswer AnswerCommandLine(std::span<const std::string_view> args);

}  // namespace sorvane::form
