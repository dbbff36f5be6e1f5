/*
 * Keeps each watched place's alert state from tick to tick. Judge moves the previous places into a
 * map by name and rebuilds places_ in the order of the new facts. It runs the old rule, then the
 * errors rule, on each place, gathering notices for alerts that just came on. Line and the notice
 * texts read that same state, with times shown through the clock's local minute of day.
 */
#include "form/alert.h"

#include <ctime>
#include <unordered_map>
#include <utility>

namespace sorvane::form {

AlertClock SystemAlertClock() {
  AlertClock clock;
  clock.now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  // std::localtime shares one buffer: fine on the one GUI thread that
  // judges the alerts.
  clock.localMinuteOfDay = [](std::int64_t t) {
    const std::time_t at = static_cast<std::time_t>(t);
    const std::tm* local = std::localtime(&at);
    return local == nullptr ? 0 : local->tm_hour * 60 + local->tm_min;
  };
  return clock;
}

AlertRules::AlertRules(AlertSettings settings, AlertClock clock)
    : settings_(std::move(settings)), clock_(std::move(clock)) {}

std::vector<AlertNotice> AlertRules::Judge(const std::vector<PlaceFacts>& facts) {
  const std::int64_t now = clock_.now();
  std::unordered_map<std::string, Place> before;
  // Places missing from `facts` stay in `before` and are dropped with it when Judge returns.
  for (Place& p : places_) before.emplace(p.name, std::move(p));
  places_.clear();
  std::vector<AlertNotice> notices;
  for (const PlaceFacts& f : facts) {
    auto found = before.find(f.place);
    if (found == before.end()) {
      // Twice in one tick, or new: a new place starts with every alert off.
      bool seen = false;
      // A name already pushed this tick is skipped, so a place listed twice is judged only by its
      // first facts.
      for (const Place& p : places_) seen = seen || p.name == f.place;
      if (seen) continue;
      places_.push_back(Place{f.place});
    } else {
      places_.push_back(std::move(found->second));
      before.erase(found);
    }
    JudgeOld(places_.back(), f, now, notices);
    JudgeErrors(places_.back(), f, now, notices);
  }
  return notices;
}

void AlertRules::JudgeOld(Place& p, const PlaceFacts& f, std::int64_t now,
                          std::vector<AlertNotice>& out) {
  const std::optional<std::int64_t>& limit = settings_.olderThan;
  // Older as --older-than counts it: an age strictly above the limit.
  const bool old =
      limit && f.oldestQueued && now > *f.oldestQueued && now - *f.oldestQueued > *limit;
  if (old && !p.old) {
    // Since the moment the job passed the limit, which may be before the tick.
    p.oldSince = *f.oldestQueued + *limit;
    p.old = true;
    out.push_back({OldText(p), p.name});
  }
  // Recomputed every tick: going back under the limit clears `old`, so a later crossing notifies
  // again.
  p.old = old;
}

void AlertRules::JudgeErrors(Place& p, const PlaceFacts& f, std::int64_t now,
                             std::vector<AlertNotice>& out) {
  if (!f.errorJobs) return;  // not listed now: nothing known has changed
  p.errorJobs = *f.errorJobs;
  if (!p.counted) {
    p.counted = true;
    p.baseline = p.errorJobs;
    return;
  }
  // With a baseline of 3, a count of 5 turns the alert on as "gained 2 jobs". The baseline holds
  // while the alert is on and follows the count once it is back at or below it.
  const bool gained = p.errorJobs > p.baseline;
  if (gained && !p.errors) {
    p.errorsSince = now;
    p.errors = true;
    out.push_back({ErrorsText(p), p.name});
  }
  p.errors = gained;
  if (!gained) p.baseline = p.errorJobs;
}

std::string AlertRules::Clock(std::int64_t t) const {
  const int minute = clock_.localMinuteOfDay(t);
  // 845 minutes gives "14:05"; `% 24` keeps the hour to two digits even if the clock returns more
  // than 1439.
  const int h = minute / 60 % 24, m = minute % 60;
  std::string text(5, '0');
  text[0] = static_cast<char>('0' + h / 10);
  text[1] = static_cast<char>('0' + h % 10);
  text[2] = ':';
  text[3] = static_cast<char>('0' + m / 10);
  text[4] = static_cast<char>('0' + m % 10);
  return text;
}

std::string AlertRules::OldText(const Place& p) const {
  return "Oldest job older than " + settings_.olderThanText + " since " + Clock(p.oldSince);
}

std::string AlertRules::ErrorsText(const Place& p) const {
  const std::int64_t more = p.errorJobs - p.baseline;
  return "\\Errors gained " + std::to_string(more) + (more == 1 ? " job" : " jobs") + " since " +
         Clock(p.errorsSince);
}

std::string AlertRules::Line() const {
  std::string line;
  const bool named = places_.size() > 1;
  auto add = [&](const Place& p, const std::string& text) {
    if (!line.empty()) line += "; ";
    if (named) line += p.name + ": ";
    line += text;
  };
  for (const Place& p : places_) {
    if (p.old) add(p, OldText(p));
    if (p.errors) add(p, ErrorsText(p));
  }
  return line;
}

}  // namespace sorvane::form
