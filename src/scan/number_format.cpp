#include "scan/number_format.h"

#include <algorithm>
#include <charconv>

namespace sorvane::scan {

namespace {

bool IsDigitPlace(char ch) { return ch == '0' || ch == '#'; }

}  // namespace

std::string FormatNumber(std::int64_t value, std::string_view pattern) {
  // The magnitude through unsigned arithmetic, so INT64_MIN is no overflow.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Zero has no significant digit: only "0" places write one. The scan
  // formats its counters once per file, so the digits stay on the stack.
  char digits[24];
  std::size_t left = 0;
  if (magnitude != 0)
    left = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr -
                                    digits);

  // A pattern without a digit place would lose the number: it gets one at
  // its end.
  std::string extended;
  std::string_view places = pattern;
  if (std::none_of(places.begin(), places.end(), IsDigitPlace)) {
    extended.assign(pattern);
    extended += '0';
    places = extended;
  }
  const std::size_t firstPlace = places.find_first_of("0#");

  // Right to left: each place takes the next digit; the first place takes
  // all the digits that are left.
  std::string out;
  out.reserve(places.size() + left + 1);
  for (std::size_t i = places.size(); i-- > 0;) {
    const char ch = places[i];
    if (!IsDigitPlace(ch)) {
      out += ch;
    } else if (i == firstPlace) {
      for (std::size_t d = left; d-- > 0;) out += digits[d];
      if (left == 0 && ch == '0') out += '0';
      left = 0;
    } else if (left > 0) {
      out += digits[--left];
    } else if (ch == '0') {
      out += '0';
    }
  }
  if (value < 0) out += '-';
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace sorvane::scan
