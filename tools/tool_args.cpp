/*
 * Parses the command line in three passes over the same arguments. RefusedValue scans the raw argv
 * first, and ParseSelectionArgs then takes the selection options. The loop in ParseToolArgs
 * handles "--", --help and --version and hands each other argument to the tool's `take`, which may
 * call TakeFolder. AnswerWithoutRunning then turns the result into a usage error, the help or the
 * version, or -1 when the tool is to run.
 */
#include "tools/tool_args.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "tools/tool_system.h"

namespace sorvane::tools {

bool ToolArgs::TakeFolder(const std::string& arg) {
  // An empty argument is refused even after "--". A leading '-' is refused only before "--", so
  // "-x" after it becomes the folder.
  if (arg.empty() || (arg[0] == '-' && !optionsEnded)) {
    error = "unknown option \"" + arg + "\"";
    return false;
  }
  if (folderGiven) {
    error = "one queue folder only: \"" + arg + "\" after \"" + folder + "\"";
    return false;
  }
  folder = FileNameArgument(arg);
  // Every '/' becomes '\': "a/b" is stored as "a\b".
  for (char& c : folder)
    if (c == '/') c = '\\';
  folderGiven = true;
  return true;
}

namespace {

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// True for a selection option that takes a value: given alone, the
// selection's parser asks for one.
bool IsSelectionValued(std::string_view name) {
  const std::string arg(name);
  // The parser takes C strings, so the string keeps the name NUL-terminated for the call; a
  // string_view need not end in one.
  const char* const args[] = {arg.c_str()};
  return !batch::ParseSelectionArgs(args).error.empty();
}

bool IsToolOption(std::string_view name, const ToolOptions& options) {
  return Contains(options.flags, name) || Contains(options.valued, name) ||
         Contains(options.optional, name);
}

bool IsKnownOption(std::string_view arg, const ToolOptions& options) {
  const std::string_view name = SplitOption(arg).name;
  return name == "--help" || name == "--version" || IsToolOption(name, options) ||
         IsSelectionValued(name);
}

}  // namespace

std::string RefusedValue(int argc, char** argv, const ToolOptions& options) {
  // Index 0 is the program name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    const OptionArg option = SplitOption(arg);
    if (!Contains(options.valued, option.name) && !IsSelectionValued(option.name)) continue;
    // With no argument left, nothing is refused here, and the later parse reports the missing
    // value.
    if (!option.value && i + 1 >= argc) continue;  // the parse says it needs one
    const std::string name(option.name);
    // The ++i consumes the value, so "--subject --dry-run" gives the value "--dry-run", which is
    // refused as a known option rather than checked as an option itself.
    const std::string_view value = option.value ? *option.value : std::string_view(argv[++i]);
    if (!option.value && (value.starts_with("--") || IsToolOption(value, options))) {
      const std::string shown = batch::ShownText(value);
      return name + ": \"" + shown + "\" " +
             (IsKnownOption(value, options) ? "is an option" : "looks like an option") +
             ", not a value; write " + name + "=" + shown + " if you mean it as one";
    }
    // This check covers both forms, so "--subject=" is refused as well as "--subject" followed by
    // "".
    if (options.refuseEmptyValues && value.empty())
      return name + ": the value is empty (a shell variable left unset?); only --all takes "
                    "every job";
  }
  return "";
}

OptionArg SplitOption(std::string_view arg) {
  const std::size_t eq = arg.find('=');
  // Only "--" arguments with an '=' are split, at the first '=': "--subject=a=b" gives "--subject"
  // and "a=b", while "-x=1" stays a name.
  if (arg.rfind("--", 0) != 0 || eq == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

void ParseToolArgs(int argc, char** argv, ToolArgs& args, const TakeArgument& take,
                   const ToolOptions& options) {
  // The refused values are checked on the raw argv, before the selection parser spends any of them
  // as values.
  args.error = RefusedValue(argc, argv, options);
  if (!args.error.empty()) return;
  // Skips argv[0]: argc - 1 arguments from argv + 1.
  batch::SelectionArgs selection =
      batch::ParseSelectionArgs(std::span<const char* const>(argv + 1, argc - 1));
  if (!selection.error.empty()) {
    args.error = selection.error;
    return;
  }
  args.filter = std::move(selection.filter);
  const std::vector<std::string>& rest = selection.rest;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // After "--", even "--help" goes to `take`.
    if (args.optionsEnded) {
      if (!take(rest, i)) return;
      continue;
    }
    const OptionArg option = SplitOption(rest[i]);
    // The exact matches below would let "--help=x" fall through to `take`, so a name given a value
    // is caught here first.
    if (option.value && (option.name == "--help" || option.name == "--version" ||
                         Contains(options.flags, option.name))) {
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
  // A usage error wins over --help, and --help over --version.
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
