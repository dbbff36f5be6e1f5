// The tools' selection options and the job filter (scan/job_filter.h).
//
// Input: pieces cut at NUL bytes; the first is a header field's text, the
// rest are the arguments. Checked:
// - ParseSelectionArgs leaves exactly the arguments that are no selection
//   options (and "--" with all after it) in order, fails on an option
//   without a value, and never throws;
// - the filter it made keeps the job only when the job's age and size meet
//   the age and size options;
// - a pattern spelling a piece of the field's decoded text literally
//   (punctuation escaped, ASCII letters in the other case) compiles and
//   keeps the job.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "mailtext/encoded_words.h"
#include "batch/job_filter.h"

namespace {

using sorvane::batch::JobFilter;
using sorvane::batch::ListedJob;
using sorvane::batch::TextField;

constexpr std::int64_t kNow = 1700000000;

bool IsPatternOption(std::string_view name) {
  if (name.substr(0, 6) == "--not-") name.remove_prefix(6);
  else if (name.substr(0, 2) == "--") name.remove_prefix(2);
  else return false;
  return name == "from" || name == "to" || name == "subject" || name == "return-path" ||
         name == "from-address" || name == "to-address";
}
bool IsAgeOption(std::string_view name) {
  return name == "--older-than" || name == "--newer-than";
}
bool IsSizeOption(std::string_view name) {
  return name == "--larger-than" || name == "--smaller-than";
}

// What the options leave and demand, read again from the usage text.
struct Model {
  std::vector<std::string_view> rest;
  bool missingValue = false;
  bool patterns = false;
  std::optional<std::int64_t> older, newer;
  std::optional<std::uint64_t> larger, smaller;
  bool badValue = false;
};

Model ModelOf(const std::vector<std::string_view>& args) {
  Model m;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      m.rest.insert(m.rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    if (!IsPatternOption(name) && !IsAgeOption(name) && !IsSizeOption(name)) {
      m.rest.push_back(arg);
      continue;
    }
    std::string_view value;
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      m.missingValue = true;
      return m;
    }
    if (IsPatternOption(name)) {
      m.patterns = true;
      continue;
    }
    if (IsSizeOption(name)) {
      const std::optional<std::uint64_t> n = sorvane::batch::ParseSize(value);
      if (!n) {
        m.badValue = true;
        return m;
      }
      if (name == "--larger-than") m.larger = m.larger ? std::max(*m.larger, *n) : *n;
      else m.smaller = m.smaller ? std::min(*m.smaller, *n) : *n;
      continue;
    }
    const std::optional<std::int64_t> d = sorvane::batch::ParseDuration(value);
    if (!d) {
      m.badValue = true;
      return m;
    }
    if (name == "--older-than") m.older = m.older ? std::max(*m.older, *d) : *d;
    else m.newer = m.newer ? std::min(*m.newer, *d) : *d;
  }
  return m;
}

// A piece of `utf8` from about a third to about two thirds, cut between
// characters, as a pattern that matches it literally: ASCII letters and
// digits as they are but letters in the other case, other ASCII as \xHH,
// the rest as its UTF-8 bytes.
std::string LiteralPattern(std::string_view utf8) {
  const auto boundary = [&](std::size_t i) {
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    return i;
  };
  const std::size_t from = boundary(utf8.size() / 3), to = boundary(utf8.size() * 2 / 3);
  std::string pattern;
  for (std::size_t i = from; i < to; ++i) {
    const char c = utf8[i];
    if (c >= 'a' && c <= 'z') {
      pattern.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (c >= 'A' && c <= 'Z') {
      pattern.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80) {
      pattern.push_back(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(c);
      pattern += "\\x";
      pattern.push_back(kHex[b >> 4]);
      pattern.push_back(kHex[b & 15]);
    }
  }
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t nul = input.find('\0', start);
    pieces.emplace_back(input.data() + start, (nul == std::string::npos ? size : nul) - start);
    if (nul == std::string::npos) break;
    start = nul + 1;
  }
  const std::string_view field = pieces[0];
  const std::vector<std::string_view> args(pieces.begin() + 1, pieces.end());
  std::vector<const char*> argv;  // each piece ends at a NUL of `input` or at its end
  for (const std::string_view a : args) argv.push_back(a.data());

  sorvane::queue::QueueJobInfo info;
  info.From = info.To = info.Subject = info.ReturnPath = std::string(field);
  // The job's age and size: the field's length times a day and times 100
  // bytes, so that limits on either side of them are easy to reach.
  const std::int64_t age = static_cast<std::int64_t>(field.size()) * 86400;
  info.Size = field.size() * 100;
  const ListedJob job{"MO0A1B2C.QDF", info, kNow - age};

  const sorvane::batch::SelectionArgs parsed = sorvane::batch::ParseSelectionArgs(argv);
  const Model model = ModelOf(args);
  if (model.missingValue || model.badValue)
    fuzz::Check(!parsed.error.empty(), "an option without a good value was taken");
  if (parsed.error.empty()) {
    fuzz::Check(parsed.rest.size() == model.rest.size(), "wrong number of arguments left");
    for (std::size_t i = 0; i < model.rest.size(); ++i)
      fuzz::Check(parsed.rest[i] == model.rest[i], "wrong argument left", parsed.rest[i]);
    const bool limitsMet = (!model.older || age > *model.older) &&
                           (!model.newer || age < *model.newer) &&
                           (!model.larger || info.Size > *model.larger) &&
                           (!model.smaller || info.Size < *model.smaller);
    const bool kept = parsed.filter.Matches(job, kNow);
    if (!model.patterns) fuzz::Check(kept == limitsMet, "age or size options not applied");
    if (kept) fuzz::Check(limitsMet, "a job kept whose age or size the options exclude");
  }

  JobFilter literal;
  const std::string pattern = LiteralPattern(sorvane::mailtext::DecodedHeader(field));
  const std::string error = literal.AddPattern(TextField::kSubject, pattern);
  fuzz::Check(error.empty(), "a literal pattern does not compile", error);
  fuzz::Check(literal.Matches(job, kNow), "a literal piece of the field does not match it",
              pattern);
  return 0;
}
