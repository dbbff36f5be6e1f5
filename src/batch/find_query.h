// The find bar's one-line query over the queue's jobs, with the selection
// rules of sorvane-list (job_filter.h): decoded header text, letter case
// ignored for every letter Unicode folds, and no job of unknown time meets
// an age term.
//
// Terms are separated by blanks (space, tab, CR, LF, FF, VT); a job must
// meet every term. A term is:
//   from:RE  to:RE  subject:RE  rp:RE
//              RE2 searched in the field's decoded text (rp: Return-Path),
//              the whole value of a folded header (job_filter.h),
//              as --from, --to, --subject, --return-path of the tools
//   older:D  newer:D    age above / below D (D as ParseDuration: 90s 15m 2h 7d)
//   larger:N smaller:N  data file size above / below N (N as ParseSize: 500 64k 10M)
//   domain:D  from-domain:D  subject-is:TEXT  server:HOST
//              the job is in that group exactly, as the shape pane groups
//              jobs (job_group.h): the domain of the first address of To:
//              (From:), the decoded subject, the server of the listed job.
//              Literal text, no pattern; blanks and control characters
//              folded as there, in the value too; ASCII case ignored but
//              in subject-is:. An empty quoted value is a value:
//              domain:"" keeps the jobs whose first recipient has no
//              domain, subject-is:"" those of an empty subject, server:""
//              those listed without a server.
//   word       the literal text, letter case ignored, in any text column:
//              file name, QIF name, subject, from, to or return path
//              (decoded, whole values)
// Field names ignore ASCII case. A term that starts with "-" is the
// complement: -from:RE keeps jobs where from:RE finds nothing, -word jobs
// where no column holds the word, -older:D jobs of an age of at most D,
// -larger:N files of at most N bytes. An age term, with "-" or without,
// never keeps a job of unknown time: such a job is neither old nor new.
//
// Quotes: a double quote starts a stretch, up to the next double quote,
// where blanks belong to the term and "" stands for one quote; the quotes
// themselves are not part of the term: from:"Jane Doe", "Re: hello",
// subject:"say ""hi""". A term begins with a field name only when letters
// (single hyphens between them, as in from-domain) and a colon open it
// outside quotes, so "re:" in quotes, or 10:30, is a word; an unquoted
// foo: or foo-bar: that is no field name is an error. QuoteFindValue
// (job_group.h) writes any value so that it reads back as itself.
//
// The text may be at most kMaxFindText bytes: each term compiles a matcher
// while the user types, and a longer text is no find a person types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/job_filter.h"
#include "batch/listed_job.h"
#include "batch/literal_search.h"

namespace re2 {
class RE2;
}

namespace sorvane::batch {

inline constexpr std::size_t kMaxFindText = 4096;

// What an exact term compares: the first three in GroupBy's order.
enum class FindExact { kRecipientDomain, kSenderDomain, kSubject, kServer };

struct FindParse;

class FindQuery {
 public:
  // True when the job meets every term; an empty query keeps every job.
  // Linear in the job's text. Uses the query's own scratch room: one thread
  // at a time per query. Never throws but for memory.
  bool Matches(const ListedJob& job, std::int64_t now) const;

  bool Empty() const { return terms_.empty(); }
  // True when a term depends on the time (older:, newer:): the jobs it
  // keeps change as time passes.
  bool HasAgeTerm() const { return hasAgeTerm_; }
  // True when every job this query keeps, `wider` keeps as well, at the
  // same time `now`: this query holds each of `wider`'s terms at the same
  // place, or a word that contains `wider`'s word there, and may add terms
  // after them. False when that cannot be told this way.
  bool Narrows(const FindQuery& wider) const;

 private:
  friend FindParse ParseFindQuery(std::string_view text);
  enum class Kind { kField, kWord, kLimit, kExact };
  struct Term {
    Kind kind;
    bool negated;
    TextField field;                          // kField only
    FindExact exact;                          // kExact only
    std::string key;                          // the term as parsed: field
                                              // name and value
    std::string word;                         // kWord: the literal; kExact:
                                              // the group text compared
    std::shared_ptr<const AsciiLiteral> literal;  // kField, kWord of plain
                                                  // ASCII text: searched
                                                  // without the matcher
    std::shared_ptr<const re2::RE2> regex;    // kField; kWord without a
                                              // literal
    std::shared_ptr<const AsciiLiteral> hint;  // kWord with a regex: the
                                               // word's longest ASCII run,
                                               // which every text that holds
                                               // the word holds, so that most
                                               // texts skip the matcher
  };
  bool Holds(const Term& term, const ListedJob& job) const;
  // `asIs`: `field` is already the text searched (ListedJob::textsDecoded).
  bool Found(const Term& term, std::string_view field, bool decode, bool asIs) const;

  std::vector<Term> terms_;
  JobFilter limits_;  // the age and size terms
  bool hasAgeTerm_ = false;
  mutable std::string text_;  // a field's decoded text
};

struct FindParse {
  std::optional<FindQuery> query;  // nullopt when the text cannot be used
  std::string error;               // then why, naming the term: unknown
                                   // field, bad duration or size, bad RE2
                                   // (RE2's reason), unclosed quote, empty
                                   // term, text too long
  int column = 0;                  // then the error's column: 1 for the
                                   // text's first character (characters of
                                   // UTF-8, bytes where it is not)
};

// Reads `text` as a find query. Linear in the text (no recursion, no
// backtracking) plus each term's compile; never throws but for memory.
FindParse ParseFindQuery(std::string_view text);

}  // namespace sorvane::batch
