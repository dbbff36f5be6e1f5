// The command line both tools share: the selection options, --help,
// --version, one queue folder, and the answers given without a scan (the
// help, the version, a usage error). Header-only.
#pragma once

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/job_filter.h"
#include "tool_system.h"

namespace sorvane::tools {

struct ToolArgs {
  std::string folder = "P:\\Mercury\\Queue";
  bool folderGiven = false;
  batch::JobFilter filter;
  bool help = false, version = false;
  bool optionsEnded = false;  // after "--": every argument is the action or folder
  std::string error;          // a usage error naming the option or value

  // Takes `arg` (UTF-8) as the queue folder, in the bytes of a file name
  // (tool_system.h), '/' taken as '\' (so that a native path works as one
  // in Windows form); false, with the error set, for an option it does not
  // know (before "--") or a second folder.
  bool TakeFolder(const std::string& arg) {
    if (arg.empty() || (arg[0] == '-' && !optionsEnded)) {
      error = "unknown option \"" + arg + "\"";
      return false;
    }
    if (folderGiven) {
      error = "one queue folder only: \"" + arg + "\" after \"" + folder + "\"";
      return false;
    }
    folder = FileNameArgument(arg);
    for (char& c : folder)
      if (c == '/') c = '\\';
    folderGiven = true;
    return true;
  }
};

// Splits "--name=value" into its name and value; any other argument is
// its own name, without value.
struct OptionArg {
  std::string_view name;
  std::optional<std::string_view> value;
};
inline OptionArg SplitOption(std::string_view arg) {
  const std::size_t eq = arg.find('=');
  if (arg.rfind("--", 0) != 0 || eq == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

// Takes the selection options, --help and --version into `args`, and hands
// each other argument to `take(args, rest, i)` (which may step `i` past a
// value), stopping at the first that answers false. "--" ends the options:
// what follows goes to `take` with args.optionsEnded set. A flag of
// `flags` (and --help, --version) given a value ("--all=x") is a usage
// error.
template <class Args>
void ParseToolArgs(int argc, char** argv, Args& args,
                   bool (*take)(Args&, const std::vector<std::string>&, std::size_t&),
                   std::initializer_list<std::string_view> flags) {
  batch::SelectionArgs selection =
      batch::ParseSelectionArgs(std::span<const char* const>(argv + 1, argc - 1));
  if (!selection.error.empty()) {
    args.error = selection.error;
    return;
  }
  args.filter = std::move(selection.filter);
  const std::vector<std::string>& rest = selection.rest;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (args.optionsEnded) {
      if (!take(args, rest, i)) return;
      continue;
    }
    const OptionArg option = SplitOption(rest[i]);
    if (option.value && (option.name == "--help" || option.name == "--version" ||
                         std::find(flags.begin(), flags.end(), option.name) != flags.end())) {
      args.error = std::string(option.name) + " takes no value: \"" + rest[i] + "\"";
      return;
    }
    if (rest[i] == "--") args.optionsEnded = true;
    else if (rest[i] == "--help") args.help = true;
    else if (rest[i] == "--version") args.version = true;
    else if (!take(args, rest, i)) return;
  }
}

struct ToolTexts {
  const char* program;    // "sorvane-list"
  const char* version;    // its version
  const char* usageLine;  // "usage: ...\n"
  const char* helpHead;   // --help before the selection options
  const char* helpTail;   // --help after them
};

// The answer to a command line that runs nothing: the usage error (2), the
// help or the version (0); -1 when the tool is to run.
inline int AnswerWithoutRunning(const ToolArgs& args, const ToolTexts& texts) {
  if (!args.error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s(%s --help tells more)\n", texts.program, args.error.c_str(),
                 texts.usageLine, texts.program);
    return 2;
  }
  if (args.help) {
    std::fputs(texts.helpHead, stdout);
    std::fputs(batch::kSelectionUsage, stdout);
    std::fputs(texts.helpTail, stdout);
    return 0;
  }
  if (args.version) {
    std::printf("%s %s\n", texts.program, texts.version);
    return 0;
  }
  return -1;
}

}  // namespace sorvane::tools
