/*
 * Checks the date arithmetic behind queue dates, where a DateTime holds seconds counted from
 * 1899-12-30 midnight. The tests go both ways, fields to seconds with DateTimeFromFields and back
 * with FieldsOf, across fixed days, every day from 1601 to 9999 and years far outside that range.
 * They also check the separate day count from 1970-01-01 in DaysFromCivil, the month lengths and
 * the "~YYYY/MM/DD HH:MM:SS" text FormatQueueDate makes.
 */
#include "mailtext/date_time.h"

#include <gtest/gtest.h>

namespace {

using sorvane::mailtext::DateFields;
using sorvane::mailtext::DateTime;
using sorvane::mailtext::DateTimeFromFields;
using sorvane::mailtext::DaysFromCivil;
using sorvane::mailtext::DaysInMonth;
using sorvane::mailtext::FieldsOf;
using sorvane::mailtext::FormatQueueDate;

// Seconds in one day; a serial day count times this is the DateTime of that day's midnight.
constexpr std::int64_t kDay = 86400;

struct SerialCase {
  int year, month, day;
  std::int64_t serial;  // day count from 1899-12-30, as spreadsheets show it
};

class SerialDays : public ::testing::TestWithParam<SerialCase> {};

// Example: 1900-03-01 is serial 61, so its seconds must be 61 * 86400 = 5270400, and FieldsOf must
// give back that date at midnight.
TEST_P(SerialDays, FieldsGiveTheDayCountAndBack) {
  const SerialCase& c = GetParam();
  const DateTime t = DateTimeFromFields(c.year, c.month, c.day, 0, 0, 0);
  EXPECT_EQ(t.seconds, c.serial * kDay);
  const DateFields f = FieldsOf(t);
  EXPECT_EQ(f.year, c.year);
  EXPECT_EQ(f.month, c.month);
  EXPECT_EQ(f.day, c.day);
  EXPECT_EQ(f.hour + f.minute + f.second, 0);
}

// The count is plain Gregorian with no leap day in 1900: 1900-01-01 is 2 because 1899-12-31 is 1,
// and 1900-03-01 is 61.
INSTANTIATE_TEST_SUITE_P(Calendar, SerialDays,
                         ::testing::Values(SerialCase{1899, 12, 30, 0},
                                           SerialCase{1899, 12, 29, -1},
                                           SerialCase{1900, 1, 1, 2},
                                           SerialCase{1900, 3, 1, 61},
                                           SerialCase{2000, 2, 29, 36585},
                                           SerialCase{2003, 5, 12, 37753},
                                           SerialCase{1601, 1, 1, -109205},
                                           SerialCase{9999, 12, 31, 2958465}));

// The turn of each century from 1600 to 2400, the leap days around them
// and the zero date; counts from a calendar outside this code.
INSTANTIATE_TEST_SUITE_P(
    Centuries, SerialDays,
    ::testing::Values(SerialCase{1600, 1, 1, -109571}, SerialCase{1600, 2, 29, -109512},
                      SerialCase{1600, 3, 1, -109511}, SerialCase{1600, 12, 31, -109206},
                      SerialCase{1700, 2, 28, -72988}, SerialCase{1700, 3, 1, -72987},
                      SerialCase{1800, 2, 28, -36464}, SerialCase{1800, 3, 1, -36463},
                      SerialCase{1899, 12, 30, 0}, SerialCase{1900, 2, 28, 60},
                      SerialCase{1904, 2, 29, 1521}, SerialCase{1970, 1, 1, 25569},
                      SerialCase{1999, 12, 31, 36525}, SerialCase{2000, 3, 1, 36586},
                      SerialCase{2100, 2, 28, 73109}, SerialCase{2100, 3, 1, 73110},
                      SerialCase{2200, 3, 1, 109634}, SerialCase{2300, 2, 28, 146157},
                      SerialCase{2400, 2, 29, 182682}, SerialCase{2400, 3, 1, 182683},
                      SerialCase{2400, 12, 31, 182988}));

// Years 0 and below follow the same rules: 0 and -4 are leap years, -100 is not.
TEST(DateTime, DaysInMonthKnowsTheCenturyRule) {
  const struct {
    int year, month, days;
  } cases[] = {{1600, 2, 29},  {1700, 2, 28}, {1800, 2, 28}, {1900, 2, 28}, {1996, 2, 29},
               {1999, 2, 28},  {2000, 2, 29}, {2100, 2, 28}, {2400, 2, 29}, {2023, 4, 30},
               {2023, 12, 31}, {0, 2, 29},    {-4, 2, 29},   {-100, 2, 28}, {40000, 2, 29}};
  for (const auto& c : cases)
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// Years beyond what a calendar library may hold (+-32767) still count
// right, both ways.
TEST(DateTime, FarYearsCountRight) {
  // These counts start at 1970-01-01, which is serial 25569 in the DateTime count, so the two
  // differ by that many days.
  const struct {
    int year, month, day;
    std::int64_t days;  // from 1970-01-01
  } cases[] = {{1970, 1, 1, 0},
               {1969, 12, 31, -1},
               {1, 1, 1, -719162},
               {0, 2, 29, -719469},
               {-1, 12, 31, -719529},
               {32800, 3, 1, 11260486},
               {-32800, 2, 29, -12699423},
               {40000, 1, 1, 13890172},
               {-40000, 1, 1, -15329228}};
  // Each far date is also taken through seconds and back with a time of day, so any overflow or
  // wrong rounding in the split shows as a wrong field.
  for (const auto& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year;
    const DateFields f = FieldsOf(DateTimeFromFields(c.year, c.month, c.day, 7, 8, 9));
    EXPECT_TRUE(f.year == c.year && f.month == c.month && f.day == c.day && f.hour == 7 &&
                f.minute == 8 && f.second == 9)
        << c.year << ": " << f.year << "-" << f.month << "-" << f.day;
  }
  // A year above 9999 is printed in full, five digits here, not cut to four.
  EXPECT_EQ(FormatQueueDate(DateTimeFromFields(40000, 1, 1, 0, 0, 0)), "~40000/01/01 00:00:00");
}

TEST(DateTime, TimeOfDayIsTheFractionOfTheDay) {
  const DateTime t = DateTimeFromFields(2003, 5, 12, 14, 33, 20);
  // 14:33:20 is 14 * 3600 + 33 * 60 + 20 = 52400 seconds into day 37753.
  EXPECT_EQ(t.seconds, 37753 * kDay + 14 * 3600 + 33 * 60 + 20);
  EXPECT_DOUBLE_EQ(t.Days(), 37753.0 + 52400.0 / 86400.0);
}

TEST(DateTime, TimesBeforeTheZeroDateSplitIntoDayAndTimeOfDay) {
  // One second before the zero date rounds down to the day before at 23:59:59. Rounding toward
  // zero would give day 0 with a negative time instead.
  const DateFields f = FieldsOf(DateTime{-1});
  EXPECT_EQ(f.year, 1899);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 29);
  EXPECT_EQ(f.hour, 23);
  EXPECT_EQ(f.minute, 59);
  EXPECT_EQ(f.second, 59);
}

// Walks every day of the years 1601 to 9999 with its own calendar rules, so
// a slip anywhere in the day arithmetic shows as the first wrong date.
TEST(DateTime, EveryDayFrom1601To9999FollowsTheGregorianCalendar) {
  // The loop keeps its own Gregorian calendar and checks the code against it for each day.
  auto isLeap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = 1601, m = 1, d = 1;
  // Noon is chosen so that every step of exactly kDay seconds must land on hour 12. A slip of a
  // few hours then shows in the hour rather than being hidden at a day boundary.
  std::int64_t seconds = DateTimeFromFields(1601, 1, 1, 12, 0, 0).seconds;
  while (y <= 9999) {
    const DateFields f = FieldsOf(DateTime{seconds});
    ASSERT_TRUE(f.year == y && f.month == m && f.day == d && f.hour == 12)
        << "expected " << y << "-" << m << "-" << d << ", got " << f.year << "-"
        << f.month << "-" << f.day;
    // Each day is checked both ways, so a fault in either direction stops at the first wrong date.
    ASSERT_EQ(DateTimeFromFields(y, m, d, 12, 0, 0).seconds, seconds);
    const int inMonth = (m == 2 && isLeap(y)) ? 29 : monthDays[m - 1];
    ASSERT_EQ(DaysInMonth(y, m), inMonth);
    if (++d > inMonth) {
      d = 1;
      if (++m > 12) { m = 1; ++y; }
    }
    seconds += kDay;
  }
}

TEST(DateTime, DaysInMonthRejectsMonthsOutsideTheYear) {
  // Month 0 and month 13 give 0 days rather than wrapping into the next or previous year.
  EXPECT_EQ(DaysInMonth(2003, 0), 0);
  EXPECT_EQ(DaysInMonth(2003, 13), 0);
}

struct FormatCase {
  DateTime t;
  const char* text;
};

class QueueDateFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(QueueDateFormat, ShowsThePattern) {
  EXPECT_EQ(FormatQueueDate(GetParam().t), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, QueueDateFormat,
    ::testing::Values(FormatCase{DateTime{0}, "~1899/12/30 00:00:00"},
                      FormatCase{DateTimeFromFields(2003, 5, 12, 14, 33, 20),
                                 "~2003/05/12 14:33:20"},
                      FormatCase{DateTimeFromFields(1601, 1, 1, 0, 0, 0),
                                 "~1601/01/01 00:00:00"},
                      FormatCase{DateTimeFromFields(9999, 12, 31, 23, 59, 59),
                                 "~9999/12/31 23:59:59"},
                      FormatCase{DateTime{-1}, "~1899/12/29 23:59:59"},
                      FormatCase{DateTimeFromFields(2024, 2, 29, 9, 5, 7),
                                 "~2024/02/29 09:05:07"}));

}  // namespace
