// What an Undo would undo, in one line the window's Undo item and
// `sorvane-queue undo` both show: "Undo Delete of 300 jobs (22:01)". The
// window feeds it from the command it ran, the tool from the journal's
// lines of the run (UndoPlan); either way the words are the same.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "actions/undo_run.h"

namespace sorvane::actions {

// The Undo item's caption when there is nothing to undo.
inline constexpr std::string_view kPlainUndo = "Undo";

// The window's command of a journal action: "Delete" for delete and
// recycle, "Hold", "Release", "Errore"; any other action as written.
std::string CommandOfAction(std::string_view journalAction);

// Seconds since 1970 UTC of a journal time ("2026-12-13T15:52:01.123Z");
// nullopt for any text not of that form or a date that does not exist.
std::optional<std::int64_t> SecondsOfJournalTime(std::string_view time);

// "Undo COMMAND of N jobs (hh:mm)" ("1 job"), the time the run started in
// local time as a minute of the day (0..1439); outside that range the time
// is left out.
std::string UndoTargetLine(std::string_view journalAction, std::int64_t jobs,
                           int localMinuteOfDay);

// The line of `plan` (its action, its jobs, its first line's time read by
// `localMinuteOfDay`); "" for a plan of no run.
std::string UndoTargetLine(const UndoPlan& plan,
                           const std::function<int(std::int64_t)>& localMinuteOfDay);

// The system's local time zone: the minute of the day of `secondsSince1970`.
// Not for several threads at once (std::localtime).
int LocalMinuteOfDay(std::int64_t secondsSince1970);

}  // namespace sorvane::actions
