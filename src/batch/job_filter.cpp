/*
 * Builds a JobFilter from command-line selection options and tests queued jobs against it.
 * ParseSelectionArgs walks the arguments and passes each option that takes a value to Apply. Apply
 * routes it to AddPattern, the size setters or the duration setters, and parsing stops at the
 * first usage error. AddPattern stores a plain ASCII pattern as an AsciiLiteral and compiles any
 * other with RE2 under memory and program-size caps. Matches checks the age and size limits first,
 * then each pattern against a field's decoded text or each of its addresses, reusing the filter's
 * mutable scratch strings; ShownText makes user text printable for the error messages.
 */
#include "batch/job_filter.h"

#include <re2/re2.h>

#include <cstdio>
#include <limits>

#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"
#include "mailtext/mail_address.h"

namespace sorvane::batch {
namespace {

}  // namespace

// After the switch, a value outside the enumerators falls back to the subject.
const std::string& WholeField(const queue::QueueJobInfo& info, TextField field) {
  switch (field) {
    case TextField::kFrom: return queue::WholeFrom(info);
    case TextField::kTo: return queue::WholeTo(info);
    case TextField::kSubject: return queue::WholeSubject(info);
    case TextField::kReturnPath: return queue::WholeReturnPath(info);
  }
  return queue::WholeSubject(info);
}

namespace {

// One hundred years of 366 days: 3,162,240,000 seconds, the largest duration ParseDuration
// accepts.
constexpr std::int64_t kMaxDuration = 100LL * 366 * 86400;

// Memory one pattern may take, and the size of program it may compile to.
// The matcher runs a cached automaton in that memory; when a program's
// states do not fit, it falls back to a simulation whose time grows with
// text times program: "\pL{300}x" took 11 s on a 1 MB field. Under this
// cap the worst we found took a third of a second on 1 MB, and a list of
// some thousand addresses, all that a command line holds, still compiles.
constexpr std::int64_t kPatternMemory = 64LL << 20;
// Checked against ProgramSize() only after compiling, so a pattern that fits in kPatternMemory can
// still be refused.
constexpr int kMaxProgramSize = 120000;


constexpr char kTooLarge[] = " (past the matcher's memory: a repetition or list too big)";

// What RE2 did not like, in words for the command line.
std::string Reason(const re2::RE2& regex) {
  const std::string& arg = regex.error_arg();
  switch (regex.error_code()) {
    case re2::RE2::ErrorPatternTooLarge:
      return ShownText(regex.error()) + kTooLarge;
    case re2::RE2::ErrorBadPerlOp:
      // RE2 reports lookaround as a bad Perl operator; the prefix of the error argument tells
      // which kind it was.
      if (arg.starts_with("(?=") || arg.starts_with("(?!") || arg.starts_with("(?<"))
        return "lookahead and lookbehind are not supported (" + ShownText(regex.error()) + ")";
      break;
    case re2::RE2::ErrorBadEscape:
      // A two-byte escape ending in a digit from 1 to 9, as in \1, is read as a backreference.
      if (arg.size() == 2 && arg[1] >= '1' && arg[1] <= '9')
        return "backreferences are not supported (" + ShownText(regex.error()) + ")";
      break;
    default:
      break;
  }
  return ShownText(regex.error());
}

// PartialMatch searches anywhere in the text; only ^ or $ in the pattern anchors it.
bool Search(const re2::RE2& regex, std::string_view text) {
  return re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), regex);
}

struct PatternOption {
  std::string_view name;
  TextField field;
  MatchOn on;
  Keep keep;
};
// Names must match exactly. Each "--not-" entry repeats its positive twin with Keep::kNotMatching.
constexpr PatternOption kPatternOptions[] = {
    {"--from", TextField::kFrom, MatchOn::kText, Keep::kMatching},
    {"--to", TextField::kTo, MatchOn::kText, Keep::kMatching},
    {"--subject", TextField::kSubject, MatchOn::kText, Keep::kMatching},
    {"--return-path", TextField::kReturnPath, MatchOn::kText, Keep::kMatching},
    {"--from-address", TextField::kFrom, MatchOn::kAddresses, Keep::kMatching},
    {"--to-address", TextField::kTo, MatchOn::kAddresses, Keep::kMatching},
    {"--not-from", TextField::kFrom, MatchOn::kText, Keep::kNotMatching},
    {"--not-to", TextField::kTo, MatchOn::kText, Keep::kNotMatching},
    {"--not-subject", TextField::kSubject, MatchOn::kText, Keep::kNotMatching},
    {"--not-return-path", TextField::kReturnPath, MatchOn::kText, Keep::kNotMatching},
    {"--not-from-address", TextField::kFrom, MatchOn::kAddresses, Keep::kNotMatching},
    {"--not-to-address", TextField::kTo, MatchOn::kAddresses, Keep::kNotMatching},
};

const PatternOption* PatternOptionNamed(std::string_view name) {
  for (const PatternOption& o : kPatternOptions)
    if (o.name == name) return &o;
  return nullptr;
}

bool IsDurationOption(std::string_view name) {
  return name == "--older-than" || name == "--newer-than";
}

bool IsSizeOption(std::string_view name) {
  return name == "--larger-than" || name == "--smaller-than";
}

// Only these names are taken by ParseSelectionArgs; every other argument goes to rest.
bool TakesValue(std::string_view name) {
  return PatternOptionNamed(name) || IsDurationOption(name) || IsSizeOption(name);
}

// Returns "" on success, else a usage error naming the option and its shown value.
std::string ApplyDuration(std::string_view name, std::string_view value, JobFilter& filter) {
  const std::optional<std::int64_t> seconds = ParseDuration(value);
  if (!seconds)
    return std::string(name) + ": bad duration \"" + ShownText(value) +
           "\" (a whole number followed by s, m, h or d, e.g. 30m)";
  if (name == "--older-than") filter.SetOlderThan(*seconds);
  else filter.SetNewerThan(*seconds);
  return "";
}

std::string ApplySize(std::string_view name, std::string_view value, JobFilter& filter) {
  const std::optional<std::uint64_t> bytes = ParseSize(value);
  if (!bytes)
    return std::string(name) + ": bad size \"" + ShownText(value) +
           "\" (a whole number of bytes, or followed by k or M, e.g. 512k)";
  if (name == "--larger-than") filter.SetLargerThan(*bytes);
  else filter.SetSmallerThan(*bytes);
  return "";
}

// Applies one option with its value; "" or a usage error.
std::string Apply(std::string_view name, std::string_view value, JobFilter& filter) {
  if (const PatternOption* o = PatternOptionNamed(name)) {
    const std::string error = filter.AddPattern(o->field, value, o->on, o->keep);
    return error.empty() ? error : std::string(name) + ": " + error;
  }
  if (IsSizeOption(name)) return ApplySize(name, value, filter);
  // Reached only for the two duration options, because Apply is called only for names that
  // TakesValue accepts.
  return ApplyDuration(name, value, filter);
}

}  // namespace

const char kSelectionUsage[] =
    "  --from RE, --to RE, --subject RE, --return-path RE\n"
    "                   only jobs whose field holds a match of RE, searched\n"
    "                   anywhere in the field's decoded text (encoded words\n"
    "                   such as =?utf-8?Q?...?= read as the text they stand for)\n"
    "  --from-address RE, --to-address RE\n"
    "                   only jobs where RE matches the address alone (no\n"
    "                   display name, no comment) of From, or of any one of\n"
    "                   the addresses in To\n"
    "  --not-from RE, --not-to RE, --not-subject RE, --not-return-path RE,\n"
    "  --not-from-address RE, --not-to-address RE\n"
    "                   only jobs where the same option without \"not-\" finds\n"
    "                   no match\n"
    "  --older-than D, --newer-than D\n"
    "                   only jobs queued longer / shorter ago than D, a whole\n"
    "                   number with s, m, h or d (e.g. 30m, 2d)\n"
    "  --larger-than N, --smaller-than N\n"
    "                   only jobs whose data file is longer / shorter than N\n"
    "                   bytes: a whole number, or with k (1024) or M (1048576)\n"
    "                   after it (e.g. 512k, 10M)\n"
    "  RE is an RE2 regular expression: letter case ignored for every letter\n"
    "  (accented, Greek, Cyrillic too), \".\" one character, ^ and $ the start\n"
    "  and end of the field or address; no lookahead, lookbehind or\n"
    "  backreferences. A header folded over several lines is searched whole\n"
    "  (up to 1 MiB). Each option takes its value as --option VALUE or\n"
    "  --option=VALUE.\n";

std::string JobFilter::AddPattern(TextField field, std::string_view pattern, MatchOn on,
                                  Keep keep) {
  // The literal check comes first, so a plain ASCII pattern bypasses RE2 and the program-size cap
  // entirely.
  if (std::optional<AsciiLiteral> literal = AsciiLiteral::Of(pattern)) {
    patterns_.push_back(
        {field, on, keep, nullptr, std::make_shared<const AsciiLiteral>(std::move(*literal))});
    return "";
  }
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_case_sensitive(false);
  // Only whether a match exists is needed, so capture groups are compiled as non-capturing.
  options.set_never_capture(true);
  // Errors are not logged; they reach the caller through Reason instead.
  options.set_log_errors(false);
  options.set_max_mem(kPatternMemory);
  auto regex = std::make_shared<const re2::RE2>(
      re2::StringPiece(pattern.data(), pattern.size()), options);
  const std::string shown = "\"" + ShownText(pattern) + "\"";
  // On either error the pattern is not stored, so the filter stays as it was.
  if (!regex->ok()) return "invalid pattern " + shown + ": " + Reason(*regex);
  if (regex->ProgramSize() > kMaxProgramSize)
    return "invalid pattern " + shown + ": pattern too large" + kTooLarge;
  patterns_.push_back({field, on, keep, std::move(regex), nullptr});
  return "";
}

void JobFilter::SetOlderThan(std::int64_t seconds) {
  // Keeps the stricter limit: 1h then 2h keeps 7200 seconds. SetNewerThan and SetSmallerThan keep
  // the smaller value instead.
  if (!olderThan_ || seconds > *olderThan_) olderThan_ = seconds;
}

void JobFilter::SetNewerThan(std::int64_t seconds) {
  if (!newerThan_ || seconds < *newerThan_) newerThan_ = seconds;
}

void JobFilter::SetLargerThan(std::uint64_t bytes) {
  if (!largerThan_ || bytes > *largerThan_) largerThan_ = bytes;
}

void JobFilter::SetSmallerThan(std::uint64_t bytes) {
  if (!smallerThan_ || bytes < *smallerThan_) smallerThan_ = bytes;
}

bool JobFilter::SearchIn(const Pattern& pattern, std::string_view text) {
  // Static: which matcher to use depends only on the pattern, through whichever of literal and
  // regex is set.
  return pattern.literal ? pattern.literal->FoundIn(text) : Search(*pattern.regex, text);
}

bool JobFilter::Found(const Pattern& pattern, const queue::QueueJobInfo& info) const {
  const std::string& field = WholeField(info, pattern.field);
  // Cleared for each pattern, because the Append functions add to what text_ already holds.
  text_.clear();
  if (pattern.on == MatchOn::kText) {
    mailtext::AppendDecodedHeader(field, text_);
    return SearchIn(pattern, text_);
  }
  // Addresses are split from the plain text, not the decoded one: a comma
  // or bracket decoded out of an encoded name must not cut an address.
  mailtext::AppendJobTextUtf8(field, text_);
  // The reader walks text_ one address at a time into address_; the first address holding a match
  // answers true.
  mailtext::AddressReader reader(text_);
  while (reader.Next(address_))
    if (SearchIn(pattern, address_)) return true;
  return false;
}

bool JobFilter::Matches(const ListedJob& job, std::int64_t now) const {
  // A job whose time is unknown is of no known age: no age limit keeps it.
  if (!job.queued && (olderThan_ || newerThan_)) return false;
  // The 0 is never compared: a job without a time has already returned false if any age limit is
  // set.
  const std::int64_t age = job.queued ? AgeOf(*job.queued, now) : 0;
  // Limits are strict: with --older-than 30m, a job exactly 1800 seconds old is dropped.
  if (olderThan_ && !(age > *olderThan_)) return false;
  if (newerThan_ && !(age < *newerThan_)) return false;
  if (largerThan_ && !(job.info.Size > *largerThan_)) return false;
  if (smallerThan_ && !(job.info.Size < *smallerThan_)) return false;
  for (const Pattern& p : patterns_) {
    // A pattern fails the job when Found differs from the wanted answer, so kNotMatching keeps
    // only jobs where Found is false. Patterns come after the cheaper age and size tests.
    if (Found(p, job.info) != (p.keep == Keep::kMatching)) return false;
  }
  return true;
}

std::optional<std::int64_t> ParseDuration(std::string_view text) {
  // At least one digit plus the unit; "d" alone or "" is refused.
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
    // Checked after each digit, so value * unit stays far inside int64: "2d" gives 2 * 86400 =
    // 172800.
    if (value * unit > kMaxDuration) return std::nullopt;
  }
  return value * unit;
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
  std::uint64_t unit = 1;
  if (!text.empty() && text.back() == 'k') unit = 1024;
  if (!text.empty() && text.back() == 'M') unit = 1048576;
  // A bare "k" or "M" leaves nothing after the unit is removed and is refused below.
  if (unit != 1) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // value * 10 + digit fits only while value <= (max - digit) / 10, so the product is tested
    // before it is formed.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // Example: "10M" gives 10 * 1048576 = 10485760.
  if (value > kMax / unit) return std::nullopt;
  return value * unit;
}

SelectionArgs ParseSelectionArgs(std::span<const char* const> args) {
  SelectionArgs result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      // "--" itself is copied into rest along with everything after it.
      result.rest.insert(result.rest.end(), args.begin() + i, args.end());
      break;
    }
    const std::size_t eq = arg.find('=');
    // The name runs up to the first '=', so "--from=a=b" takes "a=b" as its value.
    const std::string_view name = arg.substr(0, eq);
    if (!TakesValue(name)) {
      result.rest.emplace_back(arg);
      continue;
    }
    std::string_view value;
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even when it begins with "--".
      value = args[++i];
    } else {
      result.error = std::string(name) + " needs a value";
      return result;
    }
    result.error = Apply(name, value, result.filter);
    // Parsing stops at the first error, leaving the later arguments unread.
    if (!result.error.empty()) return result;
  }
  return result;
}

std::string ShownText(std::string_view text, std::size_t max) {
  // Validity is judged on the whole text before any cut, so it also decides how the kept bytes are
  // escaped.
  const bool utf8 = mailtext::IsValidUtf8(text);
  const bool cut = text.size() > max;
  if (cut) {
    std::size_t end = max;
    while (utf8 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text = text.substr(0, end);
  }
  std::string shown;
  for (unsigned char c : text) {
    // Control bytes and DEL are escaped, and so is every byte of 0x80 and above in text that is
    // not UTF-8.
    const bool escaped = c < 0x20 || c == 0x7f || (c >= 0x80 && !utf8);
    if (!escaped) {
      shown.push_back(static_cast<char>(c));
      continue;
    }
    // Five bytes hold "\xHH" plus its terminating NUL.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    shown += hex;
  }
  if (cut) shown += "...";
  return shown;
}

}  // namespace sorvane::batch
