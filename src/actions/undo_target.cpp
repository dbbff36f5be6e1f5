/*
 * Builds the Undo caption from a journal action, a job count and the run's start time.
 * SecondsOfJournalTime reads the fixed-position date and time fields of a journal time,
 * LocalMinuteOfDay turns those seconds into the local minute of the day, and the plan overload of
 * UndoTargetLine chains the two before formatting.
 */
#include "actions/undo_target.h"

#include <chrono>
#include <ctime>

#include "journal/journal_line.h"

namespace sorvane::actions {
namespace {

constexpr int kMinutesPerDay = 24 * 60;

// The decimal number of `digits` characters at `at` of a text known to be
// a journal time (IsJournalTime: digits there).
int Number(std::string_view time, std::size_t at, std::size_t digits) {
  int n = 0;
  // Does no digit check of its own; it relies on the caller having passed IsJournalTime.
  for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (time[i] - '0');
  return n;
}

std::string TwoDigits(int n) { return std::string{char('0' + n / 10), char('0' + n % 10)}; }

}  // namespace

std::string CommandOfAction(std::string_view journalAction) {
  if (journalAction == "delete" || journalAction == "recycle") return "Delete";
  if (journalAction == "hold") return "Hold";
  if (journalAction == "release") return "Release";
  if (journalAction == "error") return "Errore";
  return std::string(journalAction);
}

std::optional<std::int64_t> SecondsOfJournalTime(std::string_view time) {
  if (!journal::IsJournalTime(time)) return std::nullopt;
  using namespace std::chrono;
  // Fields sit at fixed offsets: year 0–3, month 5–6, day 8–9, hour 11–12, minute 14–15, second
  // 17–18. date.ok() rejects dates that do not exist, such as a 30th of February.
  const year_month_day date{year{Number(time, 0, 4)},
                            month{static_cast<unsigned>(Number(time, 5, 2))},
                            day{static_cast<unsigned>(Number(time, 8, 2))}};
  const int hour = Number(time, 11, 2), minute = Number(time, 14, 2), second = Number(time, 17, 2);
  // A second of 60 is accepted, which leaves room for a leap second.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const std::int64_t days = sys_days(date).time_since_epoch().count();
  // Example: "1970-01-02T00:01:05.000Z" gives 1 day, so 86400 + 60 + 5 = 86465.
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::string UndoTargetLine(std::string_view journalAction, std::int64_t jobs,
                           int localMinuteOfDay) {
  std::string line = std::string(kPlainUndo) + " " + CommandOfAction(journalAction) + " of " +
                     std::to_string(jobs) + (jobs == 1 ? " job" : " jobs");
  // Example: 1321 becomes 1321/60 = 22 and 1321%60 = 1, so the line ends " (22:01)"; -1 or 1440
  // leaves the time out.
  if (localMinuteOfDay < 0 || localMinuteOfDay >= kMinutesPerDay) return line;
  return line + " (" + TwoDigits(localMinuteOfDay / 60) + ":" + TwoDigits(localMinuteOfDay % 60) +
         ")";
}

std::string UndoTargetLine(const UndoPlan& plan,
                           const std::function<int(std::int64_t)>& localMinuteOfDay) {
  if (plan.run.empty()) return "";
  const std::optional<std::int64_t> start = SecondsOfJournalTime(plan.time);
  // An unparsable time or an empty function yields -1, which drops the time from the line.
  const int minute = start && localMinuteOfDay ? localMinuteOfDay(*start) : -1;
  return UndoTargetLine(plan.action, static_cast<std::int64_t>(plan.jobs), minute);
}

int LocalMinuteOfDay(std::int64_t secondsSince1970) {
  const std::time_t at = static_cast<std::time_t>(secondsSince1970);
  const std::tm* local = std::localtime(&at);
  // std::localtime returns null when it cannot convert; that case gives -1, so the caller omits
  // the time.
  return local != nullptr ? local->tm_hour * 60 + local->tm_min : -1;
}

}  // namespace sorvane::actions
