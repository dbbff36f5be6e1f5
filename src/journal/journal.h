// The journal of actions: the lines of journal_line.h, one per job that the
// window or sorvane-queue moved or deleted, written before the next job is
// touched, so that "who did what to the queue" has an answer and a run can
// be undone. Files are "<machine>-<YYYY-MM-DD>.jsonl" (UTC date) in the
// journal folder; several processes may append to one file at once (each
// line is one write).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/append_file.h"
#include "platform/file_services.h"
#include "journal/journal_line.h"
#include "journal/keyed_hash.h"

namespace sorvane::journal {

// Now, UTC, as "2026-12-13T15:52:01.123Z".
std::string JournalTimeNow();

// A fresh run id: the UTC time of the call, "20261213T155201Z", "-", and 8
// lower-case hex digits drawn from the system's random source and the
// process id. Two runs in one second on one or several machines differ.
std::string NewRunId();

// The journal folder: the one the settings name ([Journal] Folder, a site
// journal), else UserStateFolder()\journal. Empty when neither is known.
std::string JournalFolder();

// This user's journal key (platform::ReadOrMakeUserKey), made on first use
// from the system's random source: 64 hex digits. "" with `why` (may be
// null) when there is none; lines are then written unsealed.
std::string UserJournalKey(std::string* why = nullptr);

// Appends journal lines for one process.
class JournalWriter {
 public:
  // The journal folder is made through `files` (the real file system by
  // default), which must outlive the writer.
  JournalWriter() : JournalWriter(platform::RealFileServices()) {}
  explicit JournalWriter(platform::FileServices& files) : files_(files) {}

  // Opens `folder`\<machine>-<UTC date of now>.jsonl, making the folder
  // when missing; bytes of `machine` outside [A-Za-z0-9._-], and a leading
  // ".", become "_" ("unknown" when empty). A link, a FIFO or anything but
  // a regular file at that name is refused (AppendFile::Open). False, with
  // `why` naming the path and the system's words, when either cannot be
  // done; nothing is written then. Lines are sealed with UserJournalKey()
  // when there is one.
  bool Open(const std::string& folder, const std::string& machine, std::string& why);

  // The key lines are sealed with from now on ("" none); Open sets this
  // user's.
  void SetKey(std::string key);

  // Appends the entry's line in one write and hands it to the system
  // before returning (see AppendFile::Append), into the file of the UTC
  // date of `entry.time` (a process running past midnight opens the next
  // day's file). False, with `why`, when the line could not be written
  // whole, when no file is open, and for a line longer than
  // kMaxJournalLineBytes (it could not be read back); the caller stops
  // before the next job.
  bool Write(const JournalEntry& entry, std::string& why);

  // Write for a line already built (RunLines), unsealed and without its
  // line end, of an entry whose time is `time`. `line` is sealed and ended
  // in place.
  bool WriteLine(std::string_view time, std::string& line, std::string& why);

  const std::string& Path() const { return path_; }

 private:
  bool OpenDay(const std::string& folder, const std::string& machine, const std::string& day,
               std::string& why);

  platform::FileServices& files_;
  platform::AppendFile file_;
  std::string key_;
  std::optional<HmacSha256Key> sealer_;  // set for a key
  std::string path_;
  std::string folder_, machine_, day_;  // of the file open
};

// What to read back; an empty field matches anything.
struct JournalFilter {
  std::string since;   // entries at or after this time (a prefix of the
                       // time format: "2026-12-13", "2026-12-13T15")
  std::string until;   // entries before this time (same form)
  std::string user;    // exactly
  std::string action;  // exactly
  std::string run;     // exactly
};
bool Matches(const JournalEntry& entry, const JournalFilter& filter);

struct JournalRead {
  bool listed = false;                // the folder could be listed
  std::vector<JournalEntry> entries;  // matching, ordered by time; equal
                                      // times keep file and line order
  // One text per line that could not be read, "PATH:LINE: torn or
  // malformed line skipped", per line that names a path with a ".."
  // component or a NUL byte, "PATH:LINE: a path with \"..\" or NUL
  // refused", and per file that could not be opened or read to its end,
  // "PATH: cannot be read: REASON".
  std::vector<std::string> skipped;
  // Those of `skipped` that are the last line of their file (shorter than
  // the reader's limit): a writer stopped in mid-line (killed). The next
  // line a writer appends starts on a line of its own, so nothing else is
  // lost: a caller may tell them as a note rather than a fault.
  std::vector<std::string> tornTails;
};

// Reads every "*.jsonl" file of `folder` (letter case ignored), in listing
// order. A line that does not parse but ends in a whole line (a torn line
// another writer appended to) is reported skipped, and that whole line is
// read. Each file is opened as the writer opens it (no link followed, no
// FIFO, regular files only) when `fs` is the real file system. With a
// `key`, each entry's seal says whether that key sealed it.
JournalRead ReadJournal(const std::string& folder, const JournalFilter& filter,
                        platform::FileServices& fs, const std::string& key = "");

// True when a path of the entry (its folder, a file's from or to) holds a
// NUL byte or a ".." component: no line the tools write does.
bool HasUnsafePath(const JournalEntry& entry);

namespace internal {
// JournalTimeNow's text for a moment given in milliseconds since 1970.
std::string JournalTimeOf(std::int64_t millisecondsSince1970);
}  // namespace internal

}  // namespace sorvane::journal
