// Which jobs a tool acts on: patterns on the header fields, limits on the
// age and on the size of the data file, all of which a job must meet.
//
// Patterns are RE2 regular expressions (linear in the text: no lookahead,
// no backreferences) searched anywhere in the field's whole value (a folded
// header unfolded, queue::WholeTo ...), decoded
// (queue/encoded_words.h), letter case ignored for every letter Unicode
// folds ("übersicht" keeps "Übersicht", "σοφία" keeps "ΣΟΦΙΑ"); `.` stands
// for one character. A pattern on addresses is searched in each address of
// the field alone, without display name or comments (mail_address.h).
// A pattern of plain ASCII text (syntax characters escaped) is searched as
// text, with the same answer in time linear in the field whatever the
// pattern's length (literal_search.h).
// Ages are `now - queued` in whole seconds, 0 for a job queued after `now`;
// sizes are the data file's length in bytes. Every limit is strict.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/listed_job.h"
#include "batch/literal_search.h"

namespace re2 {
class RE2;
}

namespace sorvane::batch {

enum class TextField { kFrom, kTo, kSubject, kReturnPath };

// The whole value of `field` (queue::WholeFrom ...): what selection reads.
const std::string& WholeField(const queue::QueueJobInfo& info, TextField field);

// What a pattern is searched in: the field's whole decoded text, or each
// address the field holds (any one matching is a match).
enum class MatchOn { kText, kAddresses };

// Which jobs a pattern keeps: those where it matches, or those where it
// does not.
enum class Keep { kMatching, kNotMatching };

class JobFilter {
 public:
  // Adds the condition that `field` holds a match of `pattern` (or, with
  // Keep::kNotMatching, holds none). Returns "" when the pattern compiles,
  // else an error naming the pattern and why it was refused: not UTF-8, not
  // RE2 syntax (lookahead and backreferences say so), or too large for the
  // matcher's memory. On error the filter is left as it was. Never throws
  // for a bad pattern.
  std::string AddPattern(TextField field, std::string_view pattern,
                         MatchOn on = MatchOn::kText, Keep keep = Keep::kMatching);

  // Keeps only jobs older than `seconds` (age > seconds). Given twice, the
  // larger limit holds.
  void SetOlderThan(std::int64_t seconds);

  // Keeps only jobs newer than `seconds` (age < seconds). Given twice, the
  // smaller limit holds.
  void SetNewerThan(std::int64_t seconds);

  // Keeps only jobs whose data file is longer than `bytes` (size > bytes).
  // Given twice, the larger limit holds.
  void SetLargerThan(std::uint64_t bytes);

  // Keeps only jobs whose data file is shorter than `bytes` (size <
  // bytes). Given twice, the smaller limit holds.
  void SetSmallerThan(std::uint64_t bytes);

  // True when the job meets every condition; an empty filter keeps every
  // job, and a job whose time is unknown meets no age limit. Linear in the
  // fields' length. Uses the filter's own scratch room: one thread at a
  // time per filter (a copy has its own). Never throws but for memory.
  bool Matches(const ListedJob& job, std::int64_t now) const;

  bool Empty() const {
    return patterns_.empty() && !olderThan_ && !newerThan_ && !largerThan_ && !smallerThan_;
  }
  // True when a job's headers are needed to judge it: a pattern is set.
  // Without one, its name, size and last write are enough.
  bool NeedsHeaders() const { return !patterns_.empty(); }

 private:
  struct Pattern {
    TextField field;
    MatchOn on;
    Keep keep;
    std::shared_ptr<const re2::RE2> regex;  // matching is const and
                                            // thread-safe: copies share it;
                                            // null for a literal
    std::shared_ptr<const AsciiLiteral> literal;  // a pattern of plain ASCII
                                                  // text, found without
                                                  // the matcher: its time
                                                  // does not grow with its
                                                  // length
  };
  bool Found(const Pattern& pattern, const queue::QueueJobInfo& info) const;
  static bool SearchIn(const Pattern& pattern, std::string_view text);

  std::vector<Pattern> patterns_;
  std::optional<std::int64_t> olderThan_;
  std::optional<std::int64_t> newerThan_;
  std::optional<std::uint64_t> largerThan_;
  std::optional<std::uint64_t> smallerThan_;
  mutable std::string text_;     // the field's text being searched
  mutable std::string address_;  // one address of it
};

// A duration of whole units: digits followed by one of s, m, h, d (seconds,
// minutes, hours, days), e.g. "90s", "15m", "2h", "7d". nullopt for anything
// else: no digits, a sign, a fraction, blanks, another or a missing unit, a
// value past 100 years.
std::optional<std::int64_t> ParseDuration(std::string_view text);

// A size in bytes: digits, optionally followed by k (1024 bytes) or M
// (1048576 bytes), e.g. "500", "64k", "10M". nullopt for anything else: no
// digits, a sign, a fraction, blanks, another unit (K, m, kB...), a value
// past 2^64 - 1 bytes.
std::optional<std::uint64_t> ParseSize(std::string_view text);

// The selection options both tools take, each as `--option VALUE` or
// `--option=VALUE`:
//   --from RE  --to RE  --subject RE  --return-path RE
//   --from-address RE  --to-address RE
//   each of those six as --not-... (--not-from RE, ...)
//   --older-than D  --newer-than D  --larger-than N  --smaller-than N
struct SelectionArgs {
  JobFilter filter;
  std::vector<std::string> rest;  // the arguments not taken, in order; "--"
                                  // and all after it are left here untaken,
                                  // as is "--opt=..." for an option that
                                  // takes no value
  std::string error;              // a usage error naming the option and its
                                  // value; when set, filter and rest are
                                  // incomplete
};

// Takes the selection options out of `args` (the arguments after the
// program name).
SelectionArgs ParseSelectionArgs(std::span<const char* const> args);

// `text` as an error message shows it: at most `max` bytes of it (cut at a
// character's start, then "..."), control bytes and bytes of a text that is
// not UTF-8 as \xHH.
std::string ShownText(std::string_view text, std::size_t max = std::string_view::npos);

// The usage lines of the selection options, for a tool's help text; no
// line longer than 80 columns.
extern const char kSelectionUsage[];

}  // namespace sorvane::batch
