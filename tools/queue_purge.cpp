/*
 * Parses and runs sorvane-queue purge-recycle. ParsePurgeArgs reads argv from index 2 and stops at
 * the first bad argument. RunPurge then needs the recycle folder setting and turns --older-than
 * into a cutoff time. actions::PurgeRecycle calls `report` once per line, and each line is
 * counted, escaped and written at once. The exit status comes from whether the folder was listed,
 * the report was written and nothing failed, with a closed pipe first.
 */
#include "tools/tool_settings.h"
#include "tools/queue_purge.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "batch/job_filter.h"
#include "batch/name_list.h"
#include "platform/file_services.h"
#include "actions/recycle_purge.h"
#include "tools/tool_output.h"

namespace sorvane::tools {
namespace {

constexpr char kProgram[] = "sorvane-queue";
constexpr char kAction[] = "purge-recycle";

struct PurgeArgs : ToolArgs {
  std::optional<std::int64_t> olderThan;  // seconds
  queue::RunMode mode = queue::RunMode::kChange;
};

// The names that never take a value, so "--dry-run=yes" is refused rather than read as a dry run.
bool IsFlag(std::string_view name) {
  return name == "--dry-run" || name == "--help" || name == "--version";
}

// --older-than's value as the selection reads it (batch::ParseDuration).
bool TakeOlderThan(PurgeArgs& a, std::string_view value) {
  a.olderThan = batch::ParseDuration(value);
  if (!a.olderThan)
    a.error = "--older-than: bad duration \"" + batch::EscapedName(value) +
              "\" (a whole number followed by s, m, h or d, e.g. 30d)";
  return a.olderThan.has_value();
}

// Takes argv[i]; it may step `i` past a value. False, with the error set,
// stops the parse.
bool TakePurgeArgument(PurgeArgs& a, int argc, char** argv, int& i) {
  const std::string arg = argv[i];
  const OptionArg option = SplitOption(arg);
  if (option.value && IsFlag(option.name)) {
    a.error = std::string(option.name) + " takes no value: \"" + arg + "\"";
    return false;
  }
  if (arg == "--help") return a.help = true;
  if (arg == "--version") return a.version = true;
  if (arg == "--dry-run") {
    a.mode = queue::RunMode::kDryRun;
    return true;
  }
  if (option.name == "--older-than") {
    if (option.value) return TakeOlderThan(a, *option.value);
    if (i + 1 >= argc) {
      a.error = "--older-than needs a duration (e.g. 30d)";
      return false;
    }
    return TakeOlderThan(a, argv[++i]);
  }
  // Anything else, a plain word included, is refused: purge-recycle takes no folder argument.
  a.error = "purge-recycle takes --older-than D and --dry-run only, not \"" + arg + "\"";
  return false;
}

PurgeArgs ParsePurgeArgs(int argc, char** argv) {
  PurgeArgs a;
  for (int i = 2; i < argc; ++i)
    if (!TakePurgeArgument(a, argc, argv, i)) return a;
  // Only --help and --version can go without --older-than.
  if (!a.help && !a.version && !a.olderThan)
    a.error = "purge-recycle needs --older-than D: the runs older than D are emptied";
  return a;
}

}  // namespace

int RunPurge(int argc, char** argv, const ToolTexts& texts) {
  const PurgeArgs a = ParsePurgeArgs(argc, argv);
  if (const int answer = AnswerWithoutRunning(a, texts); answer >= 0) return answer;
  PrintSettingsWarnings(stderr);
  const std::string root = queue::RecycleFolderSetting();
  if (root.empty()) {
    std::fprintf(stderr,
                 "%s: no recycle folder is set ([Delete] RecycleFolder in sorvane.ini): "
                 "nothing to purge\n%s",
                 kProgram, texts.usageLine);
    return 2;
  }
  // The duration is taken as seconds and subtracted from the current time: with 30d, 2592000
  // seconds, the cutoff is 30 days before the run.
  const std::int64_t cutoff = static_cast<std::int64_t>(std::time(nullptr)) - *a.olderThan;
  Output out(stdout);
  std::int64_t deleted = 0, failed = 0;
  const auto report = [&](const actions::PurgeLine& line) {
    (line.outcome.rfind("failed", 0) == 0 ? failed : deleted) += 1;
    out.Put(kAction);
    out.Put('\t');
    out.Put(batch::EscapedName(line.path));
    out.Put('\t');
    out.Put(batch::EscapedName(line.outcome));
    out.EndLine();
    // Flushed after each line so a reader sees each file as it is handled.
    out.Flush();
  };
  platform::FileServices& fs = platform::RealFileServices();
  std::string why;
  // No folder yet (nothing was ever recycled): nothing to purge.
  const bool listed = !fs.PathExists(root) ||
                      actions::PurgeRecycle(root, cutoff, fs, a.mode, report, why);
  // A root that does not exist skips PurgeRecycle and counts as listed, so such a run ends with 0
  // deleted, 0 failed and status 0.
  if (!listed) std::fprintf(stderr, "%s: %s: %s\n", kProgram, kAction, why.c_str());
  const bool written = out.Finish();
  if (!written && !out.PipeClosed())
    std::fprintf(stderr, "%s: writing the report: %s\n", kProgram, std::strerror(out.Error()));
  // The summary goes to stderr, so it is printed even when the report's pipe closed or its write
  // failed.
  std::fprintf(stderr, "%s: %s%s: %lld deleted, %lld failed\n", kProgram, kAction,
               a.mode == queue::RunMode::kDryRun ? " (dry run)" : "",
               static_cast<long long>(deleted), static_cast<long long>(failed));
  // A closed pipe outranks every other status, failures included.
  if (out.PipeClosed()) return kPipeClosedStatus;
  return listed && written && failed == 0 ? 0 : 1;
}

}  // namespace sorvane::tools
