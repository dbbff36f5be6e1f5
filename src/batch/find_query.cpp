#include "batch/find_query.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdio>

#include "batch/job_group.h"
#include "platform/ascii.h"
#include "platform/byte_text.h"
#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"

namespace sorvane::batch {
namespace {

// As JobFilter's patterns: the same matcher memory and program cap, so a
// find accepts what the tools accept.
constexpr std::int64_t kPatternMemory = 64LL << 20;
constexpr int kMaxProgramSize = 120000;
// How much of a term an error message shows.
constexpr std::size_t kShownBytes = 40;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

using platform::AsciiLower;
using platform::IsAsciiLetter;

// 1 for the text's first character; a UTF-8 character counts as one and a
// byte that starts none as one, so a column is where the user sees it.
int ColumnOf(std::string_view text, std::size_t offset) {
  int column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++column)
    i += std::max<std::size_t>(1, platform::Utf8LengthAt(text, i));
  return column;
}

// `text` cut to at most `max` bytes at a character's start, "..." after it
// when cut.
std::string Cut(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "...";
}

// A term as an error shows it: at most kShownBytes of it.
std::string Shown(std::string_view text, std::size_t max = kShownBytes) {
  return ShownText(text, max);
}

std::shared_ptr<const re2::RE2> Compile(std::string_view pattern) {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_case_sensitive(false);
  options.set_never_capture(true);
  options.set_log_errors(false);
  options.set_max_mem(kPatternMemory);
  auto regex = std::make_shared<const re2::RE2>(
      re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!regex->ok() || regex->ProgramSize() > kMaxProgramSize) return nullptr;
  return regex;
}

// Why `pattern` was refused, in the tools' words (JobFilter names the
// pattern and gives RE2's reason, which may quote the pattern again), both
// cut to what a note beside the field can hold.
std::string PatternError(std::string_view pattern) {
  JobFilter probe;
  const std::string why = probe.AddPattern(TextField::kSubject, pattern);
  const std::string named = "invalid pattern \"" + Shown(pattern, std::string::npos) + "\": ";
  std::string_view reason = why;
  if (reason.starts_with(named)) reason.remove_prefix(named.size());
  if (reason.empty()) reason = "refused by the matcher";
  return "invalid pattern \"" + Shown(pattern) + "\": " + Cut(reason, 3 * kShownBytes);
}

struct FieldName {
  std::string_view name;
  TextField field;
};
constexpr FieldName kFieldNames[] = {
    {"from", TextField::kFrom},
    {"to", TextField::kTo},
    {"subject", TextField::kSubject},
    {"rp", TextField::kReturnPath},
};

static_assert(static_cast<int>(FindExact::kRecipientDomain) ==
              static_cast<int>(GroupBy::kRecipientDomain));
static_assert(static_cast<int>(FindExact::kSenderDomain) ==
              static_cast<int>(GroupBy::kSenderDomain));
static_assert(static_cast<int>(FindExact::kSubject) == static_cast<int>(GroupBy::kSubject));

struct ExactName {
  std::string_view name;
  FindExact exact;
};
constexpr ExactName kExactNames[] = {
    {"domain", FindExact::kRecipientDomain},
    {"from-domain", FindExact::kSenderDomain},
    {"subject-is", FindExact::kSubject},
    {"server", FindExact::kServer},
};

enum class LimitName { kNone, kOlder, kNewer, kLarger, kSmaller };

bool NameIs(std::string_view typed, std::string_view name) {
  if (typed.size() != name.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (AsciiLower(typed[i]) != name[i]) return false;
  return true;
}

const FieldName* TextFieldNamed(std::string_view typed) {
  for (const FieldName& f : kFieldNames)
    if (NameIs(typed, f.name)) return &f;
  return nullptr;
}

const ExactName* ExactNamed(std::string_view typed) {
  for (const ExactName& e : kExactNames)
    if (NameIs(typed, e.name)) return &e;
  return nullptr;
}

// The value of an exact term as the job's group text is compared with it
// (job_group.h): blanks folded, and ASCII case folded but in a subject.
std::string ExactValue(FindExact exact, std::string_view value) {
  std::string folded = FoldGroupText(value);
  return exact == FindExact::kSubject ? folded : platform::AsciiLower(folded);
}

LimitName LimitNamed(std::string_view typed) {
  if (NameIs(typed, "older")) return LimitName::kOlder;
  if (NameIs(typed, "newer")) return LimitName::kNewer;
  if (NameIs(typed, "larger")) return LimitName::kLarger;
  if (NameIs(typed, "smaller")) return LimitName::kSmaller;
  return LimitName::kNone;
}

// The longest run of ASCII bytes in `word`, as a literal; null when there
// is none. Every text the matcher finds `word` in holds it: no character
// past ASCII folds onto an ASCII letter but those AsciiLiteral matches too.
std::shared_ptr<const AsciiLiteral> LongestAsciiRun(std::string_view word) {
  std::size_t best = 0, bestLength = 0;
  for (std::size_t i = 0; i < word.size();) {
    std::size_t end = i;
    while (end < word.size() && static_cast<unsigned char>(word[end]) < 0x80) ++end;
    if (end - i > bestLength) {
      best = i;
      bestLength = end - i;
    }
    i = end + 1;
  }
  std::optional<AsciiLiteral> run = AsciiLiteral::OfText(word.substr(best, bestLength));
  if (!run) return nullptr;
  return std::make_shared<const AsciiLiteral>(std::move(*run));
}

bool Search(const re2::RE2& regex, std::string_view text) {
  return re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), regex);
}

// One term read off the text: where it starts, its "-", its field name
// (empty for a word) and its value with the quotes taken out.
struct RawTerm {
  std::size_t start = 0;
  bool negated = false;
  std::string_view name;
  std::string value;
  bool quoted = false;  // the value held a quoted stretch, maybe an empty one
};

// The end of the field name that may start at `pos`: letters, a single
// "-" between two of them (from-domain); `pos` when there is none.
std::size_t NameEnd(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size()) {
    if (IsAsciiLetter(text[end])) {
      ++end;
      continue;
    }
    const bool joins = text[end] == '-' && end > pos && end + 1 < text.size() &&
                       IsAsciiLetter(text[end + 1]);
    if (!joins) break;
    ++end;
  }
  return end;
}

// Reads the term at `pos` (not a blank) and moves `pos` past it. On an
// unclosed quote returns false with `errorAt` on the quote.
bool ReadTerm(std::string_view text, std::size_t& pos, RawTerm& term, std::size_t& errorAt) {
  term.start = pos;
  term.negated = text[pos] == '-';
  if (term.negated) ++pos;
  const std::size_t nameEnd = NameEnd(text, pos);
  term.name = {};
  if (nameEnd > pos && nameEnd < text.size() && text[nameEnd] == ':') {
    term.name = text.substr(pos, nameEnd - pos);
    pos = nameEnd + 1;
  }
  term.value.clear();
  term.quoted = false;
  while (pos < text.size() && !IsBlank(text[pos])) {
    if (text[pos] != '"') {
      term.value.push_back(text[pos++]);
      continue;
    }
    const std::size_t quote = pos++;
    term.quoted = true;
    for (;;) {
      if (pos >= text.size()) {
        errorAt = quote;
        return false;
      }
      if (text[pos] != '"') {
        term.value.push_back(text[pos++]);
        continue;
      }
      if (pos + 1 < text.size() && text[pos + 1] == '"') {
        term.value.push_back('"');
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
  }
  return true;
}

}  // namespace

bool FindQuery::Found(const Term& term, std::string_view field, bool decode, bool asIs) const {
  // Decoding only when there may be something to decode: text without "=?"
  // that is valid UTF-8 reads as itself.
  std::string_view searched = field;
  const bool plain = asIs || (mailtext::IsValidUtf8(field) &&
                              (!decode || field.find("=?") == std::string_view::npos));
  if (!plain) {
    text_.clear();
    if (decode) mailtext::AppendDecodedHeader(field, text_);
    else mailtext::AppendJobTextUtf8(field, text_);
    searched = text_;
  }
  if (term.literal) return term.literal->FoundIn(searched);
  if (term.hint && !term.hint->FoundIn(searched)) return false;
  return Search(*term.regex, searched);
}

bool FindQuery::Holds(const Term& term, const ListedJob& job) const {
  if (term.kind == Kind::kExact) {
    // A group is found in the texts as read: decoded first, a display name
    // such as "Doe, John" would split the address list.
    const queue::QueueJobInfo& read = job.asRead ? *job.asRead : job.info;
    const bool same = term.exact == FindExact::kServer
                          ? ServerGroupOf(job.server) == term.word
                          : GroupOf(read, static_cast<GroupBy>(term.exact)) == term.word;
    return same != term.negated;
  }
  const bool asIs = job.textsDecoded;
  if (term.kind == Kind::kField) {
    return Found(term, WholeField(job.info, term.field), true, asIs) != term.negated;
  }
  const queue::QueueJobInfo& i = job.info;
  const bool found = Found(term, job.file, false, asIs) || Found(term, i.QifName, false, asIs) ||
                     Found(term, queue::WholeSubject(i), true, asIs) ||
                     Found(term, queue::WholeFrom(i), true, asIs) ||
                     Found(term, queue::WholeTo(i), true, asIs) ||
                     Found(term, queue::WholeReturnPath(i), true, asIs);
  return found != term.negated;
}

bool FindQuery::Matches(const ListedJob& job, std::int64_t now) const {
  if (!limits_.Matches(job, now)) return false;
  for (const Term& term : terms_) {
    if (term.kind == Kind::kLimit) continue;
    if (!Holds(term, job)) return false;
  }
  return true;
}

bool FindQuery::Narrows(const FindQuery& wider) const {
  if (wider.terms_.size() > terms_.size()) return false;
  for (std::size_t i = 0; i < wider.terms_.size(); ++i) {
    const Term& mine = terms_[i];
    const Term& theirs = wider.terms_[i];
    if (mine.kind != theirs.kind || mine.negated != theirs.negated) return false;
    if (mine.key == theirs.key) continue;
    // A longer word holds the shorter one wherever it is found.
    const bool longerWord = mine.kind == Kind::kWord && !mine.negated &&
                            mine.word.find(theirs.word) != std::string::npos;
    if (!longerWord) return false;
  }
  return true;
}

namespace {

// Error text and column for the term starting at `start`.
FindParse Refused(std::string_view text, std::size_t at, std::string why) {
  FindParse parse;
  parse.column = ColumnOf(text, at);
  parse.error = std::move(why);
  return parse;
}

std::string Named(const RawTerm& raw) {
  return std::string(raw.negated ? "-" : "") + std::string(raw.name) + ":";
}

}  // namespace

FindParse ParseFindQuery(std::string_view text) {
  if (text.size() > kMaxFindText)
    return Refused(text, kMaxFindText,
                   "the text is longer than " + std::to_string(kMaxFindText) + " bytes");
  FindQuery query;
  RawTerm raw;
  std::size_t pos = 0;
  for (;;) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos >= text.size()) break;
    std::size_t errorAt = 0;
    if (!ReadTerm(text, pos, raw, errorAt))
      return Refused(text, errorAt, "unclosed quote \" (close it with another \")");
    FindQuery::Term term{FindQuery::Kind::kWord, raw.negated, TextField::kSubject,
                         FindExact::kRecipientDomain, {}, {}, nullptr, nullptr};
    term.key.assign(raw.name);
    term.key += ':';
    term.key += raw.value;
    if (raw.name.empty()) {
      if (raw.value.empty())
        return Refused(text, raw.start, raw.negated ? "- needs a term after it" : "empty term \"\"");
      term.word = raw.value;
      if (std::optional<AsciiLiteral> literal = AsciiLiteral::OfText(raw.value)) {
        term.word = literal->Text();  // lower case, for Narrows
        term.literal = std::make_shared<const AsciiLiteral>(std::move(*literal));
        query.terms_.push_back(std::move(term));
        continue;
      }
      term.regex = Compile(re2::RE2::QuoteMeta(re2::StringPiece(raw.value)));
      term.hint = LongestAsciiRun(raw.value);
      if (!term.regex)
        return Refused(text, raw.start,
                       "\"" + Shown(raw.value) + "\": " +
                           (mailtext::IsValidUtf8(raw.value) ? "too long for the matcher"
                                                          : "not UTF-8 text"));
      query.terms_.push_back(std::move(term));
      continue;
    }
    if (const ExactName* e = ExactNamed(raw.name); e && (raw.quoted || !raw.value.empty())) {
      // "" is a value here: the jobs of no domain, of an empty subject.
      term.kind = FindQuery::Kind::kExact;
      term.exact = e->exact;
      term.word = ExactValue(e->exact, raw.value);
      query.terms_.push_back(std::move(term));
      continue;
    }
    if (raw.value.empty()) return Refused(text, raw.start, Named(raw) + " needs a value after it");
    if (const FieldName* f = TextFieldNamed(raw.name)) {
      term.kind = FindQuery::Kind::kField;
      term.field = f->field;
      term.regex = Compile(raw.value);
      if (!term.regex) return Refused(text, raw.start, Named(raw) + " " + PatternError(raw.value));
      if (std::optional<AsciiLiteral> literal = AsciiLiteral::Of(raw.value))
        term.literal = std::make_shared<const AsciiLiteral>(std::move(*literal));
      query.terms_.push_back(std::move(term));
      continue;
    }
    const LimitName limit = LimitNamed(raw.name);
    if (limit == LimitName::kNone)
      return Refused(text, raw.start,
                     "unknown field `" + Shown(raw.name) +
                         ":` (from: to: subject: rp: domain: from-domain: subject-is: server: "
                         "older: newer: larger: smaller:)");
    term.kind = FindQuery::Kind::kLimit;
    if (limit == LimitName::kOlder || limit == LimitName::kNewer) {
      const std::optional<std::int64_t> seconds = ParseDuration(raw.value);
      if (!seconds)
        return Refused(text, raw.start,
                       Named(raw) + " bad duration \"" + Shown(raw.value) +
                           "\" (a whole number followed by s, m, h or d, e.g. 30m)");
      query.hasAgeTerm_ = true;
      // Ages are whole seconds: "at most D" is "below D + 1", "at least D"
      // is "above D - 1".
      const bool keepsOlder = (limit == LimitName::kOlder) != raw.negated;
      if (limit == LimitName::kOlder && !raw.negated) query.limits_.SetOlderThan(*seconds);
      else if (limit == LimitName::kNewer && !raw.negated) query.limits_.SetNewerThan(*seconds);
      else if (keepsOlder) query.limits_.SetOlderThan(*seconds - 1);
      else query.limits_.SetNewerThan(*seconds + 1);
    } else {
      const std::optional<std::uint64_t> bytes = ParseSize(raw.value);
      if (!bytes)
        return Refused(text, raw.start,
                       Named(raw) + " bad size \"" + Shown(raw.value) +
                           "\" (a whole number of bytes, or followed by k or M, e.g. 512k)");
      const bool keepsLarger = (limit == LimitName::kLarger) != raw.negated;
      if (!raw.negated && keepsLarger) query.limits_.SetLargerThan(*bytes);
      else if (!raw.negated) query.limits_.SetSmallerThan(*bytes);
      // "-larger:N" is "at most N": below N + 1, no limit at all past the
      // largest size; "-smaller:N" is "at least N": above N - 1, none at 0.
      else if (keepsLarger && *bytes > 0) query.limits_.SetLargerThan(*bytes - 1);
      else if (!keepsLarger && *bytes < UINT64_MAX) query.limits_.SetSmallerThan(*bytes + 1);
    }
    query.terms_.push_back(std::move(term));
  }
  FindParse parse;
  parse.query = std::move(query);
  return parse;
}

}  // namespace sorvane::batch
