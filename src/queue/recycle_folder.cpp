// The recycle folder's run folders, named after run ids. Moving a job in is
// job_recycle.cpp's part; emptying and measuring the folder belong to the
// actions (actions/recycle_purge).
#include "queue/job_recycle.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/system_error.h"
#include "mailtext/date_time.h"

namespace sorvane::queue {

namespace {


// ---- Run ids and the folders named after them ----------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// The value of the `count` digits of `text` at `at`; -1 when one is no digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

struct Date {
  int year = 0, month = 0, day = 0;
};

bool IsValidDate(const Date& d) {
  return d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= mailtext::DaysInMonth(d.year, d.month);
}

// The date of "YYYYMMDD" at the start of `text`; nullopt unless a real date.
std::optional<Date> CompactDate(std::string_view text) {
  if (text.size() < 8) return std::nullopt;
  const Date d{DigitsAt(text, 0, 4), DigitsAt(text, 4, 2), DigitsAt(text, 6, 2)};
  if (!IsValidDate(d)) return std::nullopt;
  return d;
}

// A run id as NewRunId makes it: "YYYYMMDDTHHMMSSZ-" and 8 lower-case hex
// digits, the time a real one. Its time, seconds since 1970-01-01 UTC.
std::optional<std::int64_t> RunIdTime(std::string_view id) {
  constexpr std::size_t kLength = 25;
  if (id.size() != kLength || id[8] != 'T' || id[15] != 'Z' || id[16] != '-') return std::nullopt;
  const std::optional<Date> date = CompactDate(id);
  if (!date) return std::nullopt;
  const int hour = DigitsAt(id, 9, 2), minute = DigitsAt(id, 11, 2), second = DigitsAt(id, 13, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
    return std::nullopt;
  for (std::size_t i = 17; i < kLength; ++i)
    if (!IsLowerHex(id[i])) return std::nullopt;
  return mailtext::DaysFromCivil(date->year, date->month, date->day) * 86400 + hour * 3600 + minute * 60 +
         second;
}

// "YYYY-MM-DD" of the run id's date; the run id must be valid.
std::string DateFolderOf(std::string_view runId) {
  std::string name;
  name.append(runId.substr(0, 4)).append("-").append(runId.substr(4, 2)).append("-");
  name.append(runId.substr(6, 2));
  return name;
}

}  // namespace

std::string RecycleRunFolder(const std::string& recycleRoot, const std::string& runId) {
  if (recycleRoot.empty() || !RunIdTime(runId)) return {};
  const char last = recycleRoot.back();
  const std::string root = last == '\\' || last == '/' ? recycleRoot.substr(0, recycleRoot.size() - 1)
                                                       : recycleRoot;
  return root + "\\" + DateFolderOf(runId) + "\\" + runId;
}

bool IsRecycleDateFolderName(std::string_view name) {
  if (name.size() != 10 || name[4] != '-' || name[7] != '-') return false;
  const Date d{DigitsAt(name, 0, 4), DigitsAt(name, 5, 2), DigitsAt(name, 8, 2)};
  return IsValidDate(d);
}

std::optional<std::int64_t> RecycleRunFolderTime(std::string_view dateName,
                                                 std::string_view name) {
  const std::optional<std::int64_t> time = RunIdTime(name);
  if (!time || DateFolderOf(name) != dateName) return std::nullopt;
  return time;
}


}  // namespace sorvane::queue
