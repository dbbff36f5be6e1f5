// The alerts of Watch: what the window tells the user without being looked
// at. Each watched place (a queue folder being watched) has two alerts:
//   old     its oldest job is older than [Alert] OlderThan;
//   errors  ROOT\Queue\Errors holds more jobs than it did when last judged
//           while the alert was off (the count it is compared with stays
//           put while the alert holds, and follows the folder while not).
// The user is told once per change of an alert from off to on, never again
// while it holds: old, still old: nothing; old, not old, old: twice. A
// place seen for the first time counts as "off" before: an old job already
// there is told; the jobs already in \Errors are not.
//
// AlertRules is the rule alone: facts and a clock in, notices and a line
// out. The form feeds it at each watch tick (alert_watch.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form/alert_settings.h"

namespace sorvane::form {

// What a watch tick found of one watched place.
struct PlaceFacts {
  std::string place;                         // names it: its queue folder
  std::optional<std::int64_t> oldestQueued;  // seconds since 1970 UTC of its
                                             // oldest job; nullopt: no job of
                                             // known time
  std::optional<std::int64_t> errorJobs;     // jobs in its root's \Errors;
                                             // nullopt: could not be listed
                                             // (the alert stays as it is)
};

// The time the rules are judged at, and how a time reads on this desk.
struct AlertClock {
  std::function<std::int64_t()> now;                  // seconds since 1970 UTC
  std::function<int(std::int64_t)> localMinuteOfDay;  // 0..1439, local time
};

// The system's clock and local time zone.
AlertClock SystemAlertClock();

// One alert that has just come on: what to tell the user outside the window.
struct AlertNotice {
  std::string summary;  // "Oldest job older than 2h since 14:05"
  std::string body;     // the place: "P:\Mercury\Queue"
  bool operator==(const AlertNotice&) const = default;
};

class AlertRules {
 public:
  AlertRules(AlertSettings settings, AlertClock clock);

  // Judges one tick's facts, a place's at most once. Places not among
  // `facts` are forgotten (no longer watched). Returns the alerts that came
  // on, in the order of `facts`, old before errors.
  std::vector<AlertNotice> Judge(const std::vector<PlaceFacts>& facts);

  // Every alert that holds, since when, "; " between them; each prefixed
  // with its place when more than one place is watched. "" when none holds.
  std::string Line() const;

  // Forgets every place (Watch turned off).
  void Forget() { places_.clear(); }

 private:
  struct Place {
    std::string name;
    bool old = false;
    std::int64_t oldSince = 0;
    bool errors = false;
    std::int64_t errorsSince = 0;
    bool counted = false;        // errorJobs known once at least
    std::int64_t baseline = 0;   // \Errors' count the alert compares with
    std::int64_t errorJobs = 0;  // its count at the last listing
  };
  void JudgeOld(Place& p, const PlaceFacts& f, std::int64_t now, std::vector<AlertNotice>& out);
  void JudgeErrors(Place& p, const PlaceFacts& f, std::int64_t now, std::vector<AlertNotice>& out);
  std::string OldText(const Place& p) const;
  std::string ErrorsText(const Place& p) const;
  std::string Clock(std::int64_t t) const;  // "14:05"

  AlertSettings settings_;
  AlertClock clock_;
  std::vector<Place> places_;  // as last judged, in the order of the facts
};

}  // namespace sorvane::form
