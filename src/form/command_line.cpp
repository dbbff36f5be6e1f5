/*
 * Answers "--help" and "--version" with their text and exit code 0, without opening a window. Any
 * other argument leaves the default answer, which opens the window.
 */
#include "form/command_line.h"

namespace sorvane::form {
namespace {

constexpr std::string_view kUsage =
    "usage: sorvane\n"
    "       sorvane --help | --version\n"
    "Opens the window over the queue folders: the jobs of the folder chosen\n"
    "with the options, and the commands that act on them. A second start\n"
    "brings the running window to the front.\n";

}  // namespace

CommandLineAnswer AnswerCommandLine(std::span<const std::string_view> args) {
  // The first of the two flags met decides. Other arguments are passed over, not rejected.
  for (std::string_view arg : args) {
    if (arg == "--help") return {false, std::string(kUsage), 0};
    if (arg == "--version") return {false, "sorvane " SORVANE_VERSION "\n", 0};
  }
  return {};
}

}  // namespace sorvane::form
