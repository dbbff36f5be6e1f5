#include "mailtext/date_time.h"

#include <chrono>
#include <cstdio>

namespace sorvane::mailtext {
namespace {

namespace chrono = std::chrono;

constexpr std::int64_t kSecondsPerDay = 86400;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochDays = -25569;

// The Gregorian calendar repeats every 400 years, 146097 days. chrono's
// calendar holds the years -32767 to 32767 only: it places a date within
// one cycle and the cycles are counted here, so every year an int holds
// comes out right.
constexpr int kCycleYears = 400;
constexpr std::int64_t kCycleDays = 146097;

// Floor division: times before the epoch still split into a day and a
// non-negative time of day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t cycles = FloorDiv(year, kCycleYears);
  const int yearInCycle = static_cast<int>(year - cycles * kCycleYears);
  const chrono::year_month_day date{chrono::year{yearInCycle},
                                    chrono::month{static_cast<unsigned>(month)},
                                    chrono::day{static_cast<unsigned>(day)}};
  return chrono::sys_days{date}.time_since_epoch().count() + cycles * kCycleDays;
}

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  // A year is a leap year exactly when the year in its cycle is.
  const int yearInCycle = static_cast<int>(year - FloorDiv(year, kCycleYears) * kCycleYears);
  const chrono::year_month_day_last last{
      chrono::year{yearInCycle},
      chrono::month_day_last{chrono::month{static_cast<unsigned>(month)}}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

DateTime DateTimeFromFields(int year, int month, int day, int hour, int minute,
                            int second) {
  const std::int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  return DateTime{days * kSecondsPerDay + hour * 3600 + minute * 60 + second};
}

DateFields FieldsOf(DateTime t) {
  const std::int64_t days = FloorDiv(t.seconds, kSecondsPerDay);
  const std::int64_t secs = t.seconds - days * kSecondsPerDay;
  const std::int64_t unixDays = days + kEpochDays;
  const std::int64_t cycles = FloorDiv(unixDays, kCycleDays);
  const chrono::year_month_day date{
      chrono::sys_days{chrono::days{unixDays - cycles * kCycleDays}}};
  const std::int64_t year = static_cast<int>(date.year()) + cycles * kCycleYears;
  return DateFields{static_cast<int>(year),
                    static_cast<int>(static_cast<unsigned>(date.month())),
                    static_cast<int>(static_cast<unsigned>(date.day())),
                    static_cast<int>(secs / 3600),
                    static_cast<int>(secs / 60 % 60),
                    static_cast<int>(secs % 60)};
}

namespace {

// Writes `value` as `width` digits ending just before `end`.
void PutDigits(char* end, int value, int width) {
  for (int i = 0; i < width; ++i) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

// Runs once per job in the scan, so the digits are placed by hand rather
// than through printf.
std::string FormatQueueDate(DateTime t) {
  const DateFields f = FieldsOf(t);
  if (f.year < 0 || f.year > 9999) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "~%04d/%02d/%02d %02d:%02d:%02d", f.year,
                  f.month, f.day, f.hour, f.minute, f.second);
    return buf;
  }
  char buf[] = "~0000/00/00 00:00:00";
  PutDigits(buf + 5, f.year, 4);
  PutDigits(buf + 8, f.month, 2);
  PutDigits(buf + 11, f.day, 2);
  PutDigits(buf + 14, f.hour, 2);
  PutDigits(buf + 17, f.minute, 2);
  PutDigits(buf + 20, f.second, 2);
  return std::string(buf, sizeof buf - 1);
}

}  // namespace sorvane::mailtext
