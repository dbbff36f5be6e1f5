/*
 * Parses an RFC 5322 date-time into UTC ticks of 100 ns counted from 1601-01-01, and from those
 * into a DateTime. Parse drives one Cursor through four steps in a fixed order: day name and day,
 * month and year, time, then zone. Each step skips comments and blanks after its tokens, and the
 * first failure, or text left after the zone, rejects the whole date. ParseInternetDate turns the
 * Parsed fields into seconds, removes the zone offset and keeps only instants from 1601 to 9999.
 */
#include "mailtext/internet_time.h"

#include <array>
#include <cstddef>
#include <string>

#include "platform/ascii.h"

namespace sorvane::mailtext {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// A file time counts 100 ns ticks, so one second is ten million of them.
constexpr std::uint64_t kTicksPerSecond = 10'000'000;

using platform::EqualsIgnoringCase;
using platform::IsAsciiLetter;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index of `word` in `names` ignoring case, or -1.
template <std::size_t N>
int IndexOf(std::string_view word, const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    if (EqualsIgnoringCase(word, names[i])) return static_cast<int>(i);
  }
  return -1;
}

constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct NamedZone {
  std::string_view name;
  int hours;
};
// Hours east of UT. A name found here wins over the fallback rule in AlphabeticZoneMinutes, so
// "EST" gives -5 * 60 = -300 minutes.
constexpr std::array<NamedZone, 11> kNamedZones = {{{"UT", 0},
                                                    {"GMT", 0},
                                                    {"Z", 0},
                                                    {"EST", -5},
                                                    {"EDT", -4},
                                                    {"CST", -6},
                                                    {"CDT", -5},
                                                    {"MST", -7},
                                                    {"MDT", -6},
                                                    {"PST", -8},
                                                    {"PDT", -7}}};

// Offset in minutes east of UT of an alphabetic zone, or nullopt. Military
// letters and other short names whose meaning is unknown carry no usable
// offset; they count as UT ("-0000" in RFC 5322 terms). "J" is not a zone.
std::optional<int> AlphabeticZoneMinutes(std::string_view word) {
  for (const NamedZone& z : kNamedZones) {
    if (EqualsIgnoringCase(word, z.name)) return z.hours * 60;
  }
  // Only names missing from the table reach this line. An empty word, which means no letter at the
  // cursor, fails, and so does a word longer than five letters.
  if (word.empty() || word.size() > 5 || EqualsIgnoringCase(word, "J")) return std::nullopt;
  return 0;
}

// A cursor over the header text. Every reader returns false on a mismatch;
// the parse then gives up.
class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}

  bool AtEnd() const { return i_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
  void Advance() { ++i_; }

  // Blanks, tabs, line breaks and (nested, escaped) comments. False on a
  // comment that never closes.
  bool SkipCfws() {
    for (;;) {
      while (!AtEnd() && IsBlank(s_[i_])) ++i_;
      if (Peek() != '(') return true;
      if (!SkipComment()) return false;
    }
  }

  // A run of digits of length min..max, as a number.
  bool Digits(std::size_t min, std::size_t max, int& value, std::size_t* count = nullptr) {
    const std::size_t start = i_;
    value = 0;
    // The loop stops after max + 1 digits, so a long run is never read to its end and the value
    // cannot grow large. With max 2, "123" reads three digits and then fails the check below.
    while (!AtEnd() && IsDigit(s_[i_]) && i_ - start < max + 1) {
      value = value * 10 + (s_[i_] - '0');
      ++i_;
    }
    const std::size_t n = i_ - start;
    if (count != nullptr) *count = n;
    return n >= min && n <= max && !IsDigit(Peek());
  }

  // A run of letters.
  std::string_view Word() {
    const std::size_t start = i_;
    while (!AtEnd() && IsAsciiLetter(s_[i_])) ++i_;
    return s_.substr(start, i_ - start);
  }

  bool Expect(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  bool SkipComment() {
    // Depth starts at zero on the '(' itself, which the first pass counts to one. An escaped
    // character is stepped over, so "\)" does not close the comment.
    int depth = 0;
    while (!AtEnd()) {
      const char c = s_[i_++];
      if (c == '\\') {
        if (!AtEnd()) ++i_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return true;
      }
    }
    return false;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

struct Parsed {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int zoneMinutes = 0;  // east of UT
};

bool ParseDayNameAndDay(Cursor& c, Parsed& p) {
  if (IsAsciiLetter(c.Peek())) {
    // A leading letter must begin a known day name followed by a comma. Without a letter, the date
    // begins at the day number.
    if (IndexOf(c.Word(), kDayNames) < 0) return false;
    if (!c.SkipCfws() || !c.Expect(',') || !c.SkipCfws()) return false;
  }
  return c.Digits(1, 2, p.day) && c.SkipCfws();
}

bool ParseMonthAndYear(Cursor& c, Parsed& p) {
  const int month = IndexOf(c.Word(), kMonthNames);
  if (month < 0 || !c.SkipCfws()) return false;
  p.month = month + 1;
  std::size_t digits = 0;
  if (!c.Digits(2, 4, p.year, &digits)) return false;
  // Two-digit years: 49 gives 2049 and 50 gives 1950. Three digits add 1900, so 105 gives 2005.
  if (digits == 2) p.year += p.year < 50 ? 2000 : 1900;
  if (digits == 3) p.year += 1900;
  return c.SkipCfws();
}

bool ParseTime(Cursor& c, Parsed& p) {
  if (!c.Digits(1, 2, p.hour) || !c.SkipCfws() || !c.Expect(':') || !c.SkipCfws()) {
    return false;
  }
  if (!c.Digits(2, 2, p.minute) || !c.SkipCfws()) return false;
  if (c.Peek() == ':') {
    c.Advance();
    if (!c.SkipCfws() || !c.Digits(2, 2, p.second) || !c.SkipCfws()) return false;
  }
  // A leap second stays in its minute rather than spilling into the next one.
  if (p.second == 60) p.second = 59;
  return p.hour <= 23 && p.minute <= 59 && p.second <= 59;
}

bool ParseZone(Cursor& c, Parsed& p) {
  const char sign = c.Peek();
  if (sign == '+' || sign == '-') {
    c.Advance();
    int hhmm = 0;
    // The offset must be exactly four digits, the last two being minutes, so "+0560" fails. For
    // "+0530" the offset is 5 * 60 + 30 = 330 minutes east.
    if (!c.Digits(4, 4, hhmm) || hhmm % 100 > 59) return false;
    const int minutes = hhmm / 100 * 60 + hhmm % 100;
    p.zoneMinutes = sign == '-' ? -minutes : minutes;
    return true;
  }
  // Without a sign, the zone must be a word of letters. Any other character gives an empty word,
  // and the parse fails.
  const std::optional<int> minutes = AlphabeticZoneMinutes(c.Word());
  if (!minutes) return false;
  p.zoneMinutes = *minutes;
  return true;
}

std::optional<Parsed> Parse(std::string_view text) {
  Cursor c(text);
  Parsed p;
  if (!c.SkipCfws() || !ParseDayNameAndDay(c, p) || !ParseMonthAndYear(c, p) ||
      !ParseTime(c, p) || !ParseZone(c, p) || !c.SkipCfws() || !c.AtEnd()) {
    return std::nullopt;
  }
  // The day is checked only here, once the year and month it depends on are known.
  if (p.day < 1 || p.day > DaysInMonth(p.year, p.month)) return std::nullopt;
  return p;
}

}  // namespace

std::optional<std::uint64_t> ParseInternetDate(std::string_view text) {
  const std::optional<Parsed> p = Parse(text);
  if (!p) return std::nullopt;
  const std::int64_t first = DaysFromCivil(1601, 1, 1);
  const std::int64_t local =
      (DaysFromCivil(p->year, p->month, p->day) - first) * kSecondsPerDay +
      p->hour * 3600 + p->minute * 60 + p->second;
  // Subtracting the offset gives UT: 12:00 at +0530 minus 19800 seconds is 06:30 UT.
  const std::int64_t utc = local - static_cast<std::int64_t>(p->zoneMinutes) * 60;
  const std::int64_t end = (DaysFromCivil(10000, 1, 1) - first) * kSecondsPerDay;
  // An instant before 1601 or in year 10000 or later gives nullopt. This also keeps the unsigned
  // cast below from receiving a negative value.
  if (utc < 0 || utc >= end) return std::nullopt;
  return static_cast<std::uint64_t>(utc) * kTicksPerSecond;
}

DateTime InternetTimeToDate(std::string_view text) {
  // Milliseconds never arise here; whole seconds of the file time are kept.
  const std::uint64_t ticks = ParseInternetDate(text).value_or(0);
  // This is the seconds from 1899-12-30 to 1601-01-01, a negative count. Adding the whole seconds
  // since 1601 gives the DateTime a count from 1899-12-30.
  const std::int64_t fileTimeEpoch =
      (DaysFromCivil(1601, 1, 1) - DaysFromCivil(1899, 12, 30)) * kSecondsPerDay;
  return DateTime{fileTimeEpoch + static_cast<std::int64_t>(ticks / kTicksPerSecond)};
}

}  // namespace sorvane::mailtext
