#include "scan/number_format.h"

#include <algorithm>
#include <charconv>
#include <iterator>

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

namespace sorvane::scan {

std::string FormatDuration(std::int64_t seconds) {
  constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400;
  if (seconds < 0) seconds = 0;
  const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (seconds >= kDay)
    return std::to_string(seconds / kDay) + "d" + two(seconds % kDay / kHour) + "h";
  if (seconds >= kHour)
    return std::to_string(seconds / kHour) + "h" + two(seconds % kHour / kMinute) + "m";
  if (seconds >= kMinute) return std::to_string(seconds / kMinute) + "m";
  return std::to_string(seconds) + "s";
}

std::string FormatBytes(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  if (bytes < 1024) return std::to_string(bytes) + " B";
  std::size_t unit = 0;
  std::uint64_t size = 1024;  // the unit in bytes
  while (unit + 1 < std::size(kUnits) && bytes / size >= 1024) {
    size *= 1024;
    ++unit;
  }
  const std::uint64_t whole = bytes / size;
  if (whole >= 10) return std::to_string(whole) + " " + kUnits[unit];
  // The remainder is below `size` (at most 2^60), so ten times it fits.
  const std::uint64_t tenth = bytes % size * 10 / size;
  return std::to_string(whole) + "." + std::to_string(tenth) + " " + kUnits[unit];
}

}  // namespace sorvane::scan
