// The date-time value shown in the grid: days from 1899-12-30 00:00:00 with
// the time of day as the fraction. Held as whole seconds so that formatting
// and comparison are exact.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::mailtext {

struct DateTime {
  std::int64_t seconds = 0;  // since 1899-12-30 00:00:00; 0 is the zero date

  double Days() const { return static_cast<double>(seconds) / 86400.0; }
  friend bool operator==(DateTime a, DateTime b) { return a.seconds == b.seconds; }
};

// Proleptic Gregorian calendar fields to a DateTime. No range checks beyond
// what the arithmetic needs: callers pass valid fields.
DateTime DateTimeFromFields(int year, int month, int day, int hour, int minute,
                            int second);

struct DateFields {
  int year, month, day, hour, minute, second;
};
DateFields FieldsOf(DateTime t);

// Days from 1970-01-01 to the given proleptic Gregorian date (negative
// before). Month 1-12; any day the month can hold.
std::int64_t DaysFromCivil(int year, int month, int day);

// Days in `month` (1-12) of `year`, leap years included; 0 for a bad month.
int DaysInMonth(int year, int month);

// The grid's date pattern "~YYYY/MM/DD HH:NN:SS", e.g. "~2003/05/12 14:33:20".
// The zero date gives "~1899/12/30 00:00:00".
std::string FormatQueueDate(DateTime t);

}  // namespace sorvane::mailtext
