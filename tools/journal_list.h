// sorvane-list --journal: the journal of actions read back (queue/journal.h),
// one line per entry, filtered by time, user, action or run.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "journal/journal.h"
#include "tools/tool_output.h"

namespace sorvane::tools {

// True when `text` can bound --since or --until: a prefix of the journal's
// time form "2026-12-13T15:52:01.123Z" of at least the year ("2026",
// "2026-12-13", "2026-12-13T15"), digits where the form has digits and its
// other characters where it has them, that a real time can begin with: a
// month 01 to 12, a day of that month (29 February in a leap year only),
// hours 00 to 23, minutes and seconds 00 to 59; a field cut after its first
// digit ("2026-1") when some value of it starts so. A time out of range
// would bound nothing and list nothing without a word.
bool IsJournalTimePrefix(std::string_view text);

// The actions a journal line holds, as --action lists them.
inline constexpr char kJournalActions[] =
    "hold, release, error, delete, recycle, delete-leftovers or undo";

// True for one of kJournalActions, exactly.
bool IsJournalAction(std::string_view action);

// True when a line of `stored` action answers --action `wanted` ("" for
// any): the same action, and for "delete" also "recycle", a delete that
// moved the job into the recycle folder.
bool JournalActionMatches(std::string_view wanted, std::string_view stored);

// One entry as sorvane-list prints it: time, user, machine, program, run,
// action, folder, job, outcome and the files, separated by TAB, then LF.
// Every field is escaped as the grid's cells ("\\", "\t", "\n", "\r"); the
// files are "from>to" joined by ";", "to" empty for a file deleted or left
// where it was, and inside them ";" and ">" are also escaped ("\;",
// "\>"), so a script can split them back whatever the names hold.
void PutJournalRow(const journal::JournalEntry& entry, Output& out);

// kJson: the lines as stored, each ended by LF (the journal's files end
// them by CR LF).
enum class JournalFormat { kTable, kJson };

// Reads the journal in `folder` (Windows form) through `fs` with `filter`
// (its action as JournalActionMatches takes it) and prints each matching
// entry in time order to `out`; `err` takes one
// line "sorvane-list: ..." per line or file skipped, or for a folder that
// cannot be listed. A folder that does not exist is a journal with no
// entry yet. The exit status: 0; 1 when something was skipped, the folder
// is unknown ("") or could not be listed, or the output was not written
// whole; 141 when the reader closed the pipe.
int ListJournal(const std::string& folder, const journal::JournalFilter& filter,
                JournalFormat format, Output& out, std::FILE* err, platform::FileServices& fs);

}  // namespace sorvane::tools
