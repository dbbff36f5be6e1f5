// Which jobs a tool acts on: patterns on the header fields and limits on the
// age of the data file, all of which a job must meet.
//
// Patterns are ECMAScript regular expressions searched anywhere in the
// field's text (its UTF-8 form, queue/job_text.h), ASCII letter case
// ignored: "spam.example" keeps "Bob <bob@SPAM.example.org>". Ages are
// `now - queued` in whole seconds, 0 for a job queued after `now`.
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/listed_job.h"

namespace sorvane::scan {

enum class TextField { kFrom, kTo, kSubject, kReturnPath };

class JobFilter {
 public:
  // Adds the condition that `field` holds a match of `pattern`. Returns ""
  // when it compiles, else an error naming the pattern (the filter is left
  // as it was). Never throws.
  std::string AddPattern(TextField field, std::string_view pattern);

  // Keeps only jobs older than `seconds` (age > seconds). Given twice, the
  // larger limit holds.
  void SetOlderThan(std::int64_t seconds);

  // Keeps only jobs newer than `seconds` (age < seconds). Given twice, the
  // smaller limit holds.
  void SetNewerThan(std::int64_t seconds);

  // True when the job meets every condition; an empty filter keeps every
  // job. A pattern too complex for the matcher to finish counts as no
  // match. Never throws.
  bool Matches(const ListedJob& job, std::int64_t now) const;

  bool Empty() const { return patterns_.empty() && !olderThan_ && !newerThan_; }

 private:
  struct Pattern {
    TextField field;
    std::regex regex;
  };
  std::vector<Pattern> patterns_;
  std::optional<std::int64_t> olderThan_;
  std::optional<std::int64_t> newerThan_;
};

// A duration of whole units: digits followed by one of s, m, h, d (seconds,
// minutes, hours, days), e.g. "90s", "15m", "2h", "7d". nullopt for anything
// else: no digits, a sign, a fraction, blanks, another or a missing unit, a
// value past 100 years.
std::optional<std::int64_t> ParseDuration(std::string_view text);

// The selection options both tools take:
//   --from RE  --to RE  --subject RE  --return-path RE
//   --older-than D  --newer-than D
// each also as --option=VALUE.
struct SelectionArgs {
  JobFilter filter;
  std::vector<std::string> rest;  // the arguments not taken, in order; "--"
                                  // and all after it are left here untaken
  std::string error;              // a usage error naming the option and its
                                  // value; when set, filter and rest are
                                  // incomplete
};

// Takes the selection options out of `args` (the arguments after the
// program name).
SelectionArgs ParseSelectionArgs(std::span<const char* const> args);

// The usage lines of the selection options, for a tool's help text.
extern const char kSelectionUsage[];

}  // namespace sorvane::scan
