// The command line both tools share: the selection options, --help,
// --version, one queue folder, and the answers given without a scan (the
// help, the version, a usage error).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/job_filter.h"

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
  bool TakeFolder(const std::string& arg);
};

// Splits "--name=value" into its name and value; any other argument is
// its own name, without value.
struct OptionArg {
  std::string_view name;
  std::optional<std::string_view> value;
};
OptionArg SplitOption(std::string_view arg);

// Takes the argument rest[i] that the shared options leave to the tool; it
// may step `i` past a value. False, with the error set, stops the parse.
using TakeArgument = std::function<bool(const std::vector<std::string>& rest, std::size_t& i)>;

// The options a tool takes besides the selection's and --help, --version.
struct ToolOptions {
  std::vector<std::string_view> flags;     // no value: "--all=x" is a usage error
  std::vector<std::string_view> valued;    // a value, as "--opt V" or "--opt=V"
  std::vector<std::string_view> optional;  // a value only when one follows ("--summary [to]")
  // An empty value of a selection option or of a `valued` one is a usage
  // error: an empty pattern matches every job, and a shell variable left
  // unset gives one. For the tools that act on jobs.
  bool refuseEmptyValues = false;
};

// A usage error when an option that takes a value is given one as the next
// argument that looks like an option: one starting "--" (a name the tool
// knows, a misspelt one, "--" itself) or one of the tool's own names
// ("-0"). Forgetting the pattern of "--subject --dry-run" would otherwise
// spend "--dry-run" as the pattern, and the run would act for real. A value
// given as "--opt=VALUE" is taken whatever it holds. With
// refuseEmptyValues, also an empty value. "" when there is none; looks at
// the arguments up to "--" only.
std::string RefusedValue(int argc, char** argv, const ToolOptions& options);

// Takes the selection options, --help and --version into `args`, and hands
// each other argument to `take`, stopping at the first that answers false.
// "--" ends the options: what follows goes to `take` with
// args.optionsEnded set. A flag of `options` (and --help, --version) given
// a value ("--all=x") is a usage error, as is a value RefusedValue
// refuses. Errors land in args.error.
void ParseToolArgs(int argc, char** argv, ToolArgs& args, const TakeArgument& take,
                   const ToolOptions& options);

struct ToolTexts {
  const char* program;    // "sorvane-list"
  const char* version;    // its version
  const char* usageLine;  // "usage: ...\n"
  const char* helpHead;   // --help before the selection options
  const char* helpTail;   // --help after them
};

// The answer to a command line that runs nothing: the usage error on stderr
// (2), the help or the version on stdout (0); -1, printing nothing, when
// the tool is to run.
int AnswerWithoutRunning(const ToolArgs& args, const ToolTexts& texts);

}  // namespace sorvane::tools
