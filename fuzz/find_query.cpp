// The find bar's query (batch/find_query.h) over a few made-up jobs.
//
// Input: pieces cut at NUL bytes: a query Q, a term T, then the fields of
// one more job (file name, subject, from, to, return path, QIF name).
// Checked, besides that nothing crashes:
// - a refused text names a column of the text, on the term's first
//   character (on the quote for an unclosed one), counting characters of
//   UTF-8 and bytes where it is not;
// - when Q and T parse, "Q T" parses (when short enough), narrows Q, and
//   keeps a job exactly when Q and T both keep it;
// - when T narrows Q, T keeps no job that Q drops (the find bar then
//   tests only the rows Q showed).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/find_query.h"
#include "fuzz_check.h"
#include "record_readers.h"

namespace {

namespace batch = sorvane::batch;
using sorvane::queue::QueueJobInfo;

constexpr std::int64_t kNow = 1700000000;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The length of the strict UTF-8 sequence at text[i]; 1 for a byte that
// starts none.
std::size_t CharacterAt(std::string_view text, std::size_t i) {
  if (static_cast<unsigned char>(text[i]) < 0x80) return 1;
  for (std::size_t n = 2; n <= 4 && i + n <= text.size(); ++n) {
    const std::string_view s = text.substr(i, n);
    if (support::IsStrictUtf8(s)) return n;
  }
  return 1;
}

// The byte offset of the column's character; npos past the text's end.
std::size_t OffsetOf(std::string_view text, int column) {
  std::size_t i = 0;
  for (int c = 1; c < column && i < text.size(); ++c) i += CharacterAt(text, i);
  return i < text.size() ? i : std::string_view::npos;
}

void CheckRefusal(std::string_view text, const batch::FindParse& parse) {
  fuzz::Check(!parse.error.empty(), "a text refused without a reason", text);
  fuzz::Check(parse.column >= 1, "an error column before the text", text);
  const std::size_t at = OffsetOf(text, parse.column);
  fuzz::Check(at != std::string_view::npos, "an error column past the text", text);
  if (text.size() > batch::kMaxFindText) return;  // the column says where it was too long
  if (parse.error.starts_with("unclosed quote")) {
    fuzz::Check(text[at] == '"', "an unclosed quote's column is not on a quote", text);
    return;
  }
  fuzz::Check(!IsBlank(text[at]) && (at == 0 || IsBlank(text[at - 1])),
              "an error column not on a term's first character", text);
}

std::optional<batch::FindQuery> Parsed(std::string_view text) {
  batch::FindParse parse = batch::ParseFindQuery(text);
  if (!parse.query) CheckRefusal(text, parse);
  return std::move(parse.query);
}

std::vector<QueueJobInfo> Infos(const std::vector<std::string_view>& p) {
  auto at = [&](std::size_t i) { return std::string(i < p.size() ? p[i] : std::string_view()); };
  std::vector<QueueJobInfo> infos(4);
  infos[0].From = "Jane Doe <jane@example.com>";
  infos[0].To = "ops@example.org";
  infos[0].Subject = "Re: hello world";
  infos[0].Size = 1234;
  infos[1].From = "=?iso-8859-1?q?J=F6rg?= <j@example.de>";
  infos[1].Subject = "=?utf-8?q?Gr=C3=BC=C3=9Fe?= aus K\xF6ln";
  infos[1].QifName = "MO0A1B2D.QIF";
  infos[2].Size = UINT64_MAX;
  infos[3].Subject = at(3);
  infos[3].From = at(4);
  infos[3].To = at(5);
  infos[3].ReturnPath = at(6);
  infos[3].QifName = at(7);
  infos[3].Size = infos[3].Subject.size() * 100;
  return infos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::string_view> p;
  for (std::size_t start = 0;;) {
    const std::size_t nul = input.find('\0', start);
    p.push_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  const std::optional<batch::FindQuery> q = Parsed(p[0]);
  const std::optional<batch::FindQuery> t = Parsed(p.size() > 1 ? p[1] : std::string_view());
  if (!q || !t) return 0;
  const std::string both = std::string(p[0]) + " " + std::string(p.size() > 1 ? p[1] : "");
  const std::optional<batch::FindQuery> qt = Parsed(both);
  fuzz::Check(qt || both.size() > batch::kMaxFindText, "Q and T parse, \"Q T\" does not", both);
  if (qt) fuzz::Check(qt->Narrows(*q), "\"Q T\" does not narrow Q", both);

  const std::vector<QueueJobInfo> infos = Infos(p);
  const std::string fuzzFile(p.size() > 2 ? p[2] : "");
  const batch::ListedJob jobs[] = {
      {"MO0A1B2C.QDF", infos[0], kNow - 3600},
      {"mo0a1b2d.qdf", infos[1], std::nullopt},
      {"~COL0001.QDF", infos[2], INT64_MIN},
      {fuzzFile, infos[3], kNow - static_cast<std::int64_t>(size) * 3600},
  };
  for (const batch::ListedJob& job : jobs) {
    const bool byQ = q->Matches(job, kNow), byT = t->Matches(job, kNow);
    if (qt) fuzz::Check(qt->Matches(job, kNow) == (byQ && byT), "\"Q T\" is not Q and T", both);
    if (t->Narrows(*q)) fuzz::Check(!byT || byQ, "a narrower find keeps what Q drops", both);
  }
  return 0;
}
