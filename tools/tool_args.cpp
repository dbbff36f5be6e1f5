#include "tools/tool_args.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "tools/tool_system.h"

namespace sorvane::tools {

bool ToolArgs::TakeFolder(const std::string& arg) {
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

OptionArg SplitOption(std::string_view arg) {
  const std::size_t eq = arg.find('=');
  if (arg.rfind("--", 0) != 0 || eq == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

void ParseToolArgs(int argc, char** argv, ToolArgs& args, const TakeArgument& take,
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
      if (!take(rest, i)) return;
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
    else if (!take(rest, i)) return;
  }
}

int AnswerWithoutRunning(const ToolArgs& args, const ToolTexts& texts) {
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
