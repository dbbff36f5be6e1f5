/*
 * Turns per-folder scan results into one plugin line and its status. CheckSink gathers a scan's
 * jobs, each aged to one fixed instant; StatusOf judges a FolderCheck under CheckLimits; and
 * CheckLine folds every folder into the worst status, a text for people and the performance data.
 * Severity follows Rank, while the enum's own values pick the status name. Folder names, problems
 * and reasons pass through Plain before they enter the line.
 */
#include "tools/check.h"

#include <string>

#include "actions/job_actions.h"
#include "batch/job_listing.h"
#include "platform/folder_check.h"
#include "platform/paths.h"

namespace sorvane::tools {
namespace {

// Indexed by the enum's value (kOk 0 up to kUnknown 3), not by Rank.
constexpr const char* kStatusNames[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

// Severity, not the enum's value: UNKNOWN ranks above OK and below WARNING, and a value outside
// the four enumerators ranks as UNKNOWN.
int Rank(CheckStatus s) {
  switch (s) {
    case CheckStatus::kOk: return 0;
    case CheckStatus::kUnknown: return 1;
    case CheckStatus::kWarning: return 2;
    case CheckStatus::kCritical: return 3;
  }
  return 1;
}

// The status a value earns under its two limits.
CheckStatus Judge(std::int64_t value, const std::optional<std::int64_t>& warn,
                  const std::optional<std::int64_t>& crit) {
  // A limit is passed only when it is exceeded, and CRITICAL is tested first. Under warn 100 and
  // crit 200, 100 is OK, 101 is WARNING and 201 is CRITICAL.
  if (crit && value > *crit) return CheckStatus::kCritical;
  if (warn && value > *warn) return CheckStatus::kWarning;
  return CheckStatus::kOk;
}

// Text that cannot end the line or be taken for the start of the
// performance data: what a folder name or a reason holds is not trusted.
std::string Plain(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '|') c = '_';
  return out;
}

// A label as the performance data takes it: quoted, a quote doubled, no
// '=' (which would end it).
std::string Label(const std::string& folder, std::string_view what, bool named) {
  if (!named) return std::string(what);
  std::string label = "'";
  // For example, the folder "Q's=1" with "jobs" gives "'Q''s_1 jobs'".
  for (char c : Plain(folder)) {
    if (c == '=') c = '_';
    label += c;
    if (c == '\'') label += '\'';
  }
  return label + " " + std::string(what) + "'";
}

std::string Limit(const std::optional<std::int64_t>& limit) {
  // An absent limit leaves its field empty between the semicolons, as in "jobs=5;;;0".
  return limit ? std::to_string(*limit) : std::string();
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const std::string& NameOf(const FolderCheck& f) { return f.name.empty() ? f.folder : f.name; }

// What was found in \Errors, for people: "" when not judged.
std::string ErrorsFindings(const FolderCheck& f, const CheckLimits& limits) {
  if (!limits.JudgesErrors()) return "";
  if (!f.errorsProblem.empty()) return ", " + Plain(f.errorsProblem);
  // When \Errors is judged but could not be listed, its reason is shown in place of the count.
  return ", " + std::to_string(f.errors) + " in Errors";
}

// What was found in the folder, for people.
std::string Findings(const FolderCheck& f, const CheckLimits& limits) {
  if (!f.listed) return Plain(f.problem);
  // For example: "3 jobs, oldest 4m 10s, 1 of unknown age, 2 data files not read", then the errors
  // part.
  std::string text = Plural(f.jobs.total, "job", "jobs");
  if (f.jobs.oldest) text += ", oldest " + CheckAge(*f.jobs.oldest);
  if (f.jobs.unknown > 0) text += ", " + std::to_string(f.jobs.unknown) + " of unknown age";
  if (f.unread > 0) text += ", " + Plural(f.unread, "data file", "data files") + " not read";
  return text + ErrorsFindings(f, limits);
}

std::string PerfData(const FolderCheck& f, const CheckLimits& limits, bool named) {
  const std::string& name = NameOf(f);
  std::string errors;
  // The errors entry is added only when \Errors is judged and was counted, and it always comes
  // last.
  if (limits.JudgesErrors() && f.errorsProblem.empty())
    errors = " " + Label(name, "errors", named) + "=" + std::to_string(f.errors) + ";" +
             Limit(limits.errorsWarn) + ";" + Limit(limits.errorsCrit) + ";0";
  std::string oldest = "0s";
  if (f.jobs.oldest) oldest = std::to_string(*f.jobs.oldest) + "s";
  else if (f.jobs.total > 0) oldest = "U";
  // Each entry is label=value;warn;crit;0. One folder with 5 jobs, the oldest 250 s old, under
  // warn-count 100 gives "jobs=5;100;;0 oldest=250s;;;0".
  return Label(name, "jobs", named) + "=" + std::to_string(f.jobs.total) + ";" +
         Limit(limits.warnCount) + ";" + Limit(limits.critCount) + ";0 " +
         Label(name, "oldest", named) + "=" + oldest + ";" + Limit(limits.warnAge) + ";" +
         Limit(limits.critAge) + ";0" + errors;
}

}  // namespace

void CheckSink::Job(const queue::QueueJobInfo& job, std::string_view fileName) {
  const batch::ListedJob listed = batch::ListedJobOf(job, fileName);
  std::optional<std::int64_t> age;
  // A job without a queued time is added without an age. now_ is fixed when the sink is made, so
  // every job of a scan is aged to the same instant.
  if (listed.queued) age = batch::AgeOf(*listed.queued, now_);
  jobs_.Add(age, job.Size, fileName);
}

CheckStatus StatusOf(const FolderCheck& f, const CheckLimits& limits) {
  if (!f.listed) return CheckStatus::kUnknown;
  CheckStatus status = Judge(f.jobs.total, limits.warnCount, limits.critCount);
  if (f.jobs.oldest) status = Worse(status, Judge(*f.jobs.oldest, limits.warnAge, limits.critAge));
  if (f.unread > 0) status = Worse(status, CheckStatus::kWarning);
  if (!limits.JudgesErrors()) return status;
  // UNKNOWN outranks only OK, so an unlistable \Errors cannot lower a folder that is already at
  // WARNING or CRITICAL.
  if (!f.errorsProblem.empty()) return Worse(status, CheckStatus::kUnknown);
  return Worse(status, Judge(f.errors, limits.errorsWarn, limits.errorsCrit));
}

// On a tie the first argument is kept.
CheckStatus Worse(CheckStatus a, CheckStatus b) { return Rank(a) >= Rank(b) ? a : b; }

std::string CheckLine(std::span<const FolderCheck> folders, const CheckLimits& limits,
                      bool nameWorst) {
  const bool named = folders.size() > 1;
  CheckStatus status = CheckStatus::kOk;
  std::string text, perf, worst;
  for (const FolderCheck& f : folders) {
    const CheckStatus its = StatusOf(f, limits);
    // Updated only when a folder is strictly worse than every folder before it. The first folder
    // to reach the final status is therefore the one named, and a folder at OK never is.
    if (Rank(its) > Rank(status)) worst = NameOf(f);
    status = Worse(status, its);
    if (!text.empty()) text += "; ";
    text += named ? Plain(NameOf(f)) + ": " + Findings(f, limits) : Findings(f, limits);
    if (!f.listed) continue;
    // Folders that could not be listed keep their text but add no performance data; when none was
    // listed, the line has no " | " part.
    perf += perf.empty() ? "" : " ";
    perf += PerfData(f, limits, named);
  }
  if (nameWorst && status != CheckStatus::kOk) text = "worst " + Plain(worst) + "; " + text;
  std::string line =
      std::string("SORVANE ") + kStatusNames[static_cast<int>(status)] + " - " + text;
  if (!perf.empty()) line += " | " + perf;
  return line + "\n";
}

std::string UnlistedProblem(const std::string& folder) {
  const std::string native = platform::NativePath(folder);
  std::string reason = platform::FolderProblem(native);
  if (reason.empty()) reason = "it could not be listed";
  return "cannot list the queue folder " + native + ": " + reason;
}

std::string ErrorsFolderOf(const std::string& folder) {
  const std::optional<queue::JobFolders> folders = actions::BrowsedFolders(folder);
  if (!folders) return "";
  return folders->RootFolder + folders->QueueSubfolder + "\\Errors";
}

std::string UnknownLine(std::string_view reason) {
  return "SORVANE UNKNOWN - " + Plain(reason) + "\n";
}

// Keeps only the two largest units and truncates the rest: 250 gives "4m 10s", and 90061 gives "1d
// 1h", dropping the 1m 1s.
std::string CheckAge(std::int64_t seconds) {
  constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400;
  if (seconds < 0) seconds = 0;
  const auto two = [](std::int64_t big, const char* bigUnit, std::int64_t small,
                      const char* smallUnit) {
    return std::to_string(big) + bigUnit + " " + std::to_string(small) + smallUnit;
  };
  if (seconds >= kDay) return two(seconds / kDay, "d", seconds % kDay / kHour, "h");
  if (seconds >= kHour) return two(seconds / kHour, "h", seconds % kHour / kMinute, "m");
  if (seconds >= kMinute) return two(seconds / kMinute, "m", seconds % kMinute, "s");
  return std::to_string(seconds) + "s";
}

}  // namespace sorvane::tools
