#include "mailtext/date_time.h"

#include <cstdio>

namespace sorvane::mailtext {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochDays = -25569;

// Floor division: times before the epoch still split into a day and a
// non-negative time of day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct Civil {
  std::int64_t year;
  int month, day;
};

// Inverse of DaysFromCivil (H. Hinnant's civil_from_days).
Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = month > 2 ? month - 3 : month + 9;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month != 2) return kDays[month - 1];
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 29 : 28;
}

DateTime DateTimeFromFields(int year, int month, int day, int hour, int minute,
                            int second) {
  const std::int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
  return DateTime{days * kSecondsPerDay + hour * 3600 + minute * 60 + second};
}

DateFields FieldsOf(DateTime t) {
  const std::int64_t days = FloorDiv(t.seconds, kSecondsPerDay);
  const std::int64_t secs = t.seconds - days * kSecondsPerDay;
  const Civil c = CivilFromDays(days + kEpochDays);
  return DateFields{static_cast<int>(c.year), c.month, c.day,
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
