/*
 * Parses the selection options into a JobFilter and tests jobs against it. ParseSelectionArgs
 * walks the arguments and hands each option that takes a value to Apply. Apply either compiles a
 * pattern through AddPattern or parses a duration with ParseDuration and sets an age limit.
 * Matches checks the age limits first, then each pattern against the UTF-8 form of its field, and
 * a job must pass all of them.
 */
#include "scan/job_filter.h"

#include "queue/job_text.h"

namespace sorvane::scan {
namespace {

const std::string& FieldOf(const queue::QueueJobInfo& info, TextField field) {
  switch (field) {
    case TextField::kFrom: return info.From;
    case TextField::kTo: return info.To;
    case TextField::kSubject: return info.Subject;
    case TextField::kReturnPath: return info.ReturnPath;
  }
  // Reached only for a value outside the four enumerators, which falls back to Subject.
  return info.Subject;
}

// 100 years of 366 days, or 3,162,240,000 seconds, is the largest duration ParseDuration accepts.
constexpr std::int64_t kMaxDuration = 100LL * 366 * 86400;

struct PatternOption {
  std::string_view name;
  TextField field;
};
constexpr PatternOption kPatternOptions[] = {{"--from", TextField::kFrom},
                                             {"--to", TextField::kTo},
                                             {"--subject", TextField::kSubject},
                                             {"--return-path", TextField::kReturnPath}};

bool IsDurationOption(std::string_view name) {
  return name == "--older-than" || name == "--newer-than";
}

// Only these six names consume a value. Every other argument, including an unknown --name=value,
// goes to rest whole.
bool TakesValue(std::string_view name) {
  if (IsDurationOption(name)) return true;
  for (const PatternOption& o : kPatternOptions)
    if (o.name == name) return true;
  return false;
}

// Applies one option with its value; "" or a usage error.
std::string Apply(std::string_view name, std::string_view value, JobFilter& filter) {
  for (const PatternOption& o : kPatternOptions) {
    if (o.name != name) continue;
    const std::string error = filter.AddPattern(o.field, value);
    // An empty error passes through as it is. Otherwise the option name is put in front, e.g.
    // "--to: invalid regular expression ...".
    return error.empty() ? error : std::string(name) + ": " + error;
  }
  // Only duration options get here, because Apply is called only for names TakesValue accepts.
  const std::optional<std::int64_t> seconds = ParseDuration(value);
  if (!seconds)
    return std::string(name) + ": bad duration \"" + std::string(value) +
           "\" (a whole number followed by s, m, h or d, e.g. 30m)";
  if (name == "--older-than") filter.SetOlderThan(*seconds);
  else filter.SetNewerThan(*seconds);
  return "";
}

}  // namespace

const char kSelectionUsage[] =
    "  --from RE, --to RE, --subject RE, --return-path RE\n"
    "                   only jobs whose field holds a match of the regular\n"
    "                   expression RE (ECMAScript, letter case ignored)\n"
    "  --older-than D, --newer-than D\n"
    "                   only jobs queued longer / shorter ago than D, a whole\n"
    "                   number with s, m, h or d (e.g. 30m, 2d)\n";

std::string JobFilter::AddPattern(TextField field, std::string_view pattern) {
  try {
    patterns_.push_back(
        {field, std::regex(pattern.begin(), pattern.end(),
                           std::regex::ECMAScript | std::regex::icase)});
    return "";
  } catch (const std::exception& e) {
    return "invalid regular expression \"" + std::string(pattern) + "\": " + e.what();
  }
}

void JobFilter::SetOlderThan(std::int64_t seconds) {
  // Given --older-than 1h and then 30m, the limit stays at 3600.
  if (!olderThan_ || seconds > *olderThan_) olderThan_ = seconds;
}

void JobFilter::SetNewerThan(std::int64_t seconds) {
  if (!newerThan_ || seconds < *newerThan_) newerThan_ = seconds;
}

bool JobFilter::Matches(const ListedJob& job, std::int64_t now) const {
  // A job whose time is unknown is of no known age: no age limit keeps it.
  if (!job.queued && (olderThan_ || newerThan_)) return false;
  // Age 0 matters only when no limit is set, since an unknown time with a limit has already
  // returned false.
  const std::int64_t age = job.queued ? AgeOf(*job.queued, now) : 0;
  // The comparisons are strict, so an age equal to a limit fails that limit.
  if (olderThan_ && !(age > *olderThan_)) return false;
  if (newerThan_ && !(age < *newerThan_)) return false;
  // Declared outside the loop so its buffer is reused across patterns. text points into it until
  // the next conversion.
  std::string converted;  // only for text that is not UTF-8 already
  for (const Pattern& p : patterns_) {
    std::string_view text = FieldOf(job.info, p.field);
    if (!queue::IsValidUtf8(text)) {
      converted = queue::JobTextUtf8(text);
      text = converted;
    }
    // regex_search can throw on a pattern too complex to finish, and that counts as no match.
    try {
      if (!std::regex_search(text.begin(), text.end(), p.regex)) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

std::optional<std::int64_t> ParseDuration(std::string_view text) {
  // Needs at least one digit and the unit, so "", "s" and "7" fail.
  if (text.size() < 2) return std::nullopt;
  std::int64_t unit = 0;
  switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    default: return std::nullopt;
  }
  std::int64_t value = 0;
  for (char c : text.substr(0, text.size() - 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value stays small and value * 10 never overflows. For "36601d",
    // 36601 * 86400 is past the limit and the string is rejected.
    if (value * unit > kMaxDuration) return std::nullopt;
  }
  return value * unit;
}

SelectionArgs ParseSelectionArgs(std::span<const char* const> args) {
  SelectionArgs result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // "--" and everything after it go to rest untouched.
    if (arg == "--") {
      result.rest.insert(result.rest.end(), args.begin() + i, args.end());
      break;
    }
    // Splits at the first '=', so "--from=a=b" yields the value "a=b".
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    if (!TakesValue(name)) {
      result.rest.emplace_back(arg);
      continue;
    }
    std::string_view value;
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even when it looks like an option, as in "--from
      // --to".
      value = args[++i];
    } else {
      result.error = std::string(name) + " needs a value";
      return result;
    }
    // The first error stops the parse, leaving rest partial.
    result.error = Apply(name, value, result.filter);
    if (!result.error.empty()) return result;
  }
  return result;
}

}  // namespace sorvane::scan
