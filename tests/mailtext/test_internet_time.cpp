/*
 * Checks how mail Date text becomes an instant. InternetTimeToDate turns the text into a date, and
 * FormatQueueDate shows that date in UTC as "~year/month/day hh:mm:ss". ParseInternetDate gives
 * the same instant as 100-nanosecond ticks since 1601, or nothing. The one parameterized suite,
 * InternetDate, is instantiated over groups of forms, years, zones, boundary-crossing offsets,
 * comments and rejected text. YearRange checks where the accepted range ends once the zone offset
 * has been applied.
 */
#include "mailtext/internet_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sorvane::mailtext::FormatQueueDate;
using sorvane::mailtext::InternetTimeToDate;
using sorvane::mailtext::ParseInternetDate;

// The text FormatQueueDate gives for any value that did not parse or lay out of range; it reads as
// midnight on 1 January 1601, where the tick count starts.
constexpr const char* kFailed = "~1601/01/01 00:00:00";

struct DateCase {
  const char* text;
  // The expected FormatQueueDate text: a '~', then the date and time after the zone offset has
  // been taken away.
  const char* utc;  // as the grid shows it
};

// gtest calls PrintTo to name a parameter in a failure message, so a failing case shows the input
// text it parsed.
void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class InternetDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(InternetDate, GivesTheInstantInUtc) {
  // Composes both calls, so each case checks parsing and formatting together.
  EXPECT_EQ(FormatQueueDate(InternetTimeToDate(GetParam().text)), GetParam().utc);
}

// The weekday is optional, missing seconds read as :00, and names match in any letter case. The
// offset is subtracted: 14:33:20 +0530 gives 09:03:20, and 14:33:20 -0930 gives 00:03:20 on the
// next day. Second 60 shows as :59.
INSTANTIATE_TEST_SUITE_P(
    Forms, InternetDate,
    ::testing::Values(
        DateCase{"Mon, 12 May 2003 14:33:20 +0200", "~2003/05/12 12:33:20"},
        DateCase{"12 May 2003 14:33:20 +0200", "~2003/05/12 12:33:20"},
        DateCase{"Mon, 12 May 2003 14:33 +0200", "~2003/05/12 12:33:00"},
        DateCase{"mon, 12 MAY 2003 14:33:20 +0000", "~2003/05/12 14:33:20"},
        DateCase{"Sat, 1 Jan 2000 00:00:00 +0000", "~2000/01/01 00:00:00"},
        DateCase{"Tue, 29 Feb 2000 08:00:00 +0000", "~2000/02/29 08:00:00"},
        DateCase{"12 May 2003 14:33:20 -0000", "~2003/05/12 14:33:20"},
        DateCase{"12 May 2003 14:33:20 +0530", "~2003/05/12 09:03:20"},
        DateCase{"12 May 2003 14:33:20 -0930", "~2003/05/13 00:03:20"},
        // A leap second stays in its minute.
        DateCase{"31 Dec 2016 23:59:60 +0000", "~2016/12/31 23:59:59"}));

// Two-digit years 00 to 49 fall in the 2000s and 50 to 99 in the 1900s. A three-digit year adds
// 1900, so 103 gives 2003. Four digits stand as written, even 1899.
INSTANTIATE_TEST_SUITE_P(
    Years, InternetDate,
    ::testing::Values(DateCase{"12 May 03 14:33:20 +0000", "~2003/05/12 14:33:20"},
                      DateCase{"12 May 00 14:33:20 +0000", "~2000/05/12 14:33:20"},
                      DateCase{"12 May 49 14:33:20 +0000", "~2049/05/12 14:33:20"},
                      DateCase{"12 May 50 14:33:20 +0000", "~1950/05/12 14:33:20"},
                      DateCase{"12 May 99 14:33:20 +0000", "~1999/05/12 14:33:20"},
                      DateCase{"12 May 103 14:33:20 +0000", "~2003/05/12 14:33:20"},
                      DateCase{"12 May 1899 14:33:20 +0000", "~1899/05/12 14:33:20"}));

// UT, GMT and Z, in any case, are offset zero. The US names use their hours west: 10:00 EST (-5)
// gives 15:00 and 10:00 PDT (-7) gives 17:00. Other accepted names such as A, CEST or UTC count as
// zero, while J and Europe are rejected in NotDates.
INSTANTIATE_TEST_SUITE_P(
    Zones, InternetDate,
    ::testing::Values(DateCase{"12 May 2003 10:00:00 UT", "~2003/05/12 10:00:00"},
                      DateCase{"12 May 2003 10:00:00 GMT", "~2003/05/12 10:00:00"},
                      DateCase{"12 May 2003 10:00:00 gmt", "~2003/05/12 10:00:00"},
                      DateCase{"12 May 2003 10:00:00 Z", "~2003/05/12 10:00:00"},
                      DateCase{"12 May 2003 10:00:00 EST", "~2003/05/12 15:00:00"},
                      DateCase{"12 May 2003 10:00:00 EDT", "~2003/05/12 14:00:00"},
                      DateCase{"12 May 2003 10:00:00 CST", "~2003/05/12 16:00:00"},
                      DateCase{"12 May 2003 10:00:00 CDT", "~2003/05/12 15:00:00"},
                      DateCase{"12 May 2003 10:00:00 MST", "~2003/05/12 17:00:00"},
                      DateCase{"12 May 2003 10:00:00 MDT", "~2003/05/12 16:00:00"},
                      DateCase{"12 May 2003 10:00:00 PST", "~2003/05/12 18:00:00"},
                      DateCase{"12 May 2003 10:00:00 PDT", "~2003/05/12 17:00:00"},
                      // Zones without a known offset count as UT.
                      DateCase{"12 May 2003 10:00:00 A", "~2003/05/12 10:00:00"},
                      DateCase{"12 May 2003 10:00:00 CEST", "~2003/05/12 10:00:00"},
                      DateCase{"12 May 2003 10:00:00 UTC", "~2003/05/12 10:00:00"}));

// Offsets carry across days, months, years and leap days. 29 Feb 2024 22:00 -0300 gains three
// hours and lands on 1 March at 01:00. +9959 is read as 99 h 59 min: 12 May 00:00 minus 96 h is 8
// May, and minus 3 h 59 min more is 7 May 20:01.
INSTANTIATE_TEST_SUITE_P(
    OffsetsCrossingBoundaries, InternetDate,
    ::testing::Values(DateCase{"Fri, 31 Dec 1999 23:30:00 -0100", "~2000/01/01 00:30:00"},
                      DateCase{"Sat, 01 Jan 2000 00:30:00 +0100", "~1999/12/31 23:30:00"},
                      DateCase{"Thu, 29 Feb 2024 22:00:00 -0300", "~2024/03/01 01:00:00"},
                      DateCase{"Fri, 01 Mar 2024 01:00:00 +0300", "~2024/02/29 22:00:00"},
                      DateCase{"12 May 2003 00:00:00 +9959", "~2003/05/07 20:01:00"}));

// Parenthesized comments, nested or with a backslash-escaped ')', may stand where blanks may, even
// around the colons of the time. Blanks and tabs come in any number, and no blank is needed after
// the weekday's comma.
INSTANTIATE_TEST_SUITE_P(
    CommentsAndBlanks, InternetDate,
    ::testing::Values(
        DateCase{"Mon, 12 May 2003 14:33:20 +0200 (CEST)", "~2003/05/12 12:33:20"},
        DateCase{"  Mon,   12  May\t2003   14:33:20   +0200  ", "~2003/05/12 12:33:20"},
        DateCase{"(sent) Mon (day) , 12 (a (nested) b) May 2003 14 : 33 : 20 +0200",
                 "~2003/05/12 12:33:20"},
        DateCase{"12 May 2003 14:33:20 +0200 (paren \\) escaped) (x)", "~2003/05/12 12:33:20"},
        DateCase{"Mon,12 May 2003 14:33:20 +0200", "~2003/05/12 12:33:20"}));

// Rejected here: a missing zone, a day outside its month (1900 is no leap year), hour 24, minute
// 60, second 61, a one-digit minute, trailing text or a second zone, and an offset that is not
// four digits or has minutes of 60. Also rejected: an unclosed comment, a weekday without its
// comma or not three letters, an unknown month, one- or five-digit years, and ISO 8601 form.
INSTANTIATE_TEST_SUITE_P(
    NotDates, InternetDate,
    ::testing::Values(DateCase{"", kFailed},
                      DateCase{"garbage", kFailed},
                      DateCase{"   ", kFailed},
                      DateCase{"Mon, 12 May 2003 14:33:20", kFailed},  // no zone
                      DateCase{"31 Feb 2003 10:00:00 +0000", kFailed},
                      DateCase{"29 Feb 1900 10:00:00 +0000", kFailed},
                      DateCase{"31 Apr 2003 10:00:00 +0000", kFailed},
                      DateCase{"0 May 2003 10:00:00 +0000", kFailed},
                      DateCase{"123 May 2003 10:00:00 +0000", kFailed},
                      DateCase{"12 May 2003 25:00:00 +0000", kFailed},
                      DateCase{"12 May 2003 24:00:00 +0000", kFailed},
                      DateCase{"12 May 2003 14:60:00 +0000", kFailed},
                      DateCase{"12 May 2003 14:33:61 +0000", kFailed},
                      DateCase{"12 May 2003 14:3:20 +0000", kFailed},
                      DateCase{"12 May 2003 14:33:20 +0200 x", kFailed},
                      DateCase{"12 May 2003 14:33:20 +0200 +0100", kFailed},
                      DateCase{"12 May 2003 14:33:20 +02", kFailed},
                      DateCase{"12 May 2003 14:33:20 +02000", kFailed},
                      DateCase{"12 May 2003 14:33:20 +0260", kFailed},
                      DateCase{"12 May 2003 14:33:20 ++0200", kFailed},
                      DateCase{"12 May 2003 14:33:20 J", kFailed},
                      DateCase{"12 May 2003 14:33:20 Europe", kFailed},
                      DateCase{"12 May 2003 14:33:20 +0200 (unclosed", kFailed},
                      DateCase{"Mon 12 May 2003 14:33:20 +0200", kFailed},
                      DateCase{"Mo, 12 May 2003 14:33:20 +0200", kFailed},
                      DateCase{"12 Mai 2003 14:33:20 +0200", kFailed},
                      DateCase{"12 May 3 14:33:20 +0200", kFailed},
                      DateCase{"12 May 20031 14:33:20 +0200", kFailed},
                      DateCase{"2003-05-12T14:33:20Z", kFailed}));

TEST(ParseInternetDate, CountsHundredNanosecondTicksFrom1601) {
  // From 1601 to 1970 there are 369 years with 89 leap days, which is 134774 days. That is
  // 11644473600 seconds, or 116444736000000000 ticks at 10,000,000 per second.
  EXPECT_EQ(ParseInternetDate("Thu, 01 Jan 1970 00:00:00 +0000"),
            std::optional<std::uint64_t>(116444736000000000ULL));
  EXPECT_EQ(ParseInternetDate("Mon, 01 Jan 1601 00:00:00 +0000"),
            std::optional<std::uint64_t>(0));
  EXPECT_EQ(ParseInternetDate("Mon, 01 Jan 1601 00:00:01 +0000"),
            std::optional<std::uint64_t>(10000000));
}

struct RangeCase {
  const char* text;
  // Whether ParseInternetDate returns a value for the text.
  bool inRange;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class YearRange : public ::testing::TestWithParam<RangeCase> {};

// The offset is applied before the range check: a local time in 1601 may
// still lie in 1600 UTC.
TEST_P(YearRange, OnlyInstantsFrom1601To9999Parse) {
  EXPECT_EQ(ParseInternetDate(GetParam().text).has_value(), GetParam().inRange);
}

// The range is checked on the UTC instant. 1 Jan 1601 00:30 +0100 is 31 Dec 1600 23:30 UTC and
// fails. 31 Dec 1600 23:30 -0100 is 1 Jan 1601 00:30 UTC and parses. 31 Dec 9999 23:30 -0100
// reaches the year 10000 and fails.
INSTANTIATE_TEST_SUITE_P(
    Edges, YearRange,
    ::testing::Values(RangeCase{"1 Jan 1601 00:30:00 +0100", false},
                      RangeCase{"1 Jan 1601 00:30:00 -0100", true},
                      RangeCase{"31 Dec 1600 23:30:00 -0100", true},
                      RangeCase{"31 Dec 1600 23:59:59 +0000", false},
                      RangeCase{"31 Dec 9999 23:59:59 +0000", true},
                      RangeCase{"31 Dec 9999 23:30:00 -0100", false},
                      RangeCase{"1 Jan 0000 00:00:00 +0000", false}));

// An instant outside the range gives the same text as unparsable input; it is not clamped to the
// nearest end of the range.
TEST(InternetTimeToDate, AnInstantOutsideTheRangeGivesTheFailureDate) {
  EXPECT_EQ(FormatQueueDate(InternetTimeToDate("31 Dec 9999 23:30:00 -0100")), kFailed);
  EXPECT_EQ(FormatQueueDate(InternetTimeToDate("1 Jan 1601 00:30:00 +0100")), kFailed);
}

}  // namespace
