// One line of the journal of actions: one JSON line per job that the window or
// sorvane-queue moved or deleted, written before the next job is touched,
// so that "who did what to the queue" has an answer and a run can be
// undone. Files are "<machine>-<YYYY-MM-DD>.jsonl" (UTC date) in the
// journal folder; several processes may append to one file at once (each
// line is one write). Lines end in CR LF: the queue's line reader ends a
// line at CR, and a JSON reader takes the CR as a blank.
//
// A line, keys always in this order (values are JSON strings unless said):
//   {"time":"2026-12-13T15:52:01.123Z","run":"20261213T155201Z-1a2b3c4d",
//    "user":"ann","machine":"MAIL1","program":"sorvane-queue",
//    "action":"hold","folder":"P:\\Mercury\\Queue","job":"AB12.QDF",
//    "files":[{"role":"data","from":"P:\\Mercury\\Queue\\AB12.QDF",
//              "to":"P:\\Mercury\\Queue\\Wait\\ab12.qdf",
//              "size":1234,"lastWrite":1797170000}],
//    "outcome":"done","undoes":"","mac":"<64 hex digits>"}
// "mac", the writer's seal (SealedJournalLine), is the last key and may be
// missing: lines written before it, or by a writer without a key, have
// none.
// Bytes of a name that are not UTF-8 (a Linux file name may hold any) are
// written as "\udc80".."\udcff" (one per byte), which the reader turns back
// into the byte: a name survives the journal exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "journal/keyed_hash.h"
#include "platform/line_reader.h"

namespace sorvane::journal {

// One file of a job, as an action left it.
struct JournalFile {
  std::string role;  // "data", "control" or "qif" ("file" for a leftover)
  std::string from;  // where it was, Windows form
  std::string to;    // where it is now; "" when deleted, or when it stayed
  // Read at `to` just after the action (a move or a recycle), so that an
  // undo can tell the file it moved from one written since; -1 unknown.
  std::int64_t size = -1;
  std::int64_t lastWrite = -1;  // seconds since 1970-01-01 UTC
  bool operator==(const JournalFile&) const = default;
};

struct JournalEntry {
  std::string time;     // UTC, "2026-12-13T15:52:01.123Z"
  std::string run;      // ties the lines of one command together
  std::string user, machine, program;
  std::string action;   // "hold", "release", "error", "delete", "recycle",
                        // "delete-leftovers", "undo"
  std::string folder;   // the queue folder the job was in
  std::string job;      // its data file name (delete-leftovers: the file's)
  std::vector<JournalFile> files;
  std::string outcome;  // "started" (about to be touched), "done", "gone",
                        // "failed: REASON"; undo lines:
                        // "moved back", "gone", "changed since", "failed: …"
  std::string undoes;   // undo lines: the run undone; "" otherwise
  std::string mac;      // the seal as read ("" unsealed): HMAC-SHA-256 of
                        // the line without it, with its writer's key
  // Set by the reader given a key (ReadJournal): whether the seal is that
  // key's. Never written.
  enum class Seal { kNone, kProven, kForged };
  Seal seal = Seal::kNone;
  bool operator==(const JournalEntry&) const = default;
};

// The longest line, without its line end, that is read back: one byte
// less than the line reader keeps, so that a line it cut is never taken
// for a whole one.
inline constexpr std::size_t kMaxJournalLineBytes = platform::LineReader::kMaxLineBytes - 1;

// The entry as one journal line, "\r\n" ended. Never fails: any bytes in
// any field come out as valid JSON (one that is too long for a reader is
// refused by JournalWriter::Write, not here).
// `mac` is written when set; `seal` never.
std::string JournalLine(const JournalEntry& entry);

// The entry's line sealed with `key`: "mac" set to HMAC-SHA-256 under
// `key` of the line without "mac" (and without its line end), as the last
// key. An empty key gives the unsealed line.
std::string SealedJournalLine(JournalEntry entry, std::string_view key);

// `line`, a journal line without "mac" and without its line end, sealed
// under `key` as SealedJournalLine seals it (null: left unsealed), then
// ended with "\r\n".
void SealAndEnd(std::string& line, const HmacSha256Key* key);

// The lines of one run, each JournalLine's bytes: the fields every line
// of the run shares ("run" to "folder") are escaped once, when it is made,
// and a job's name and files once for as long as they stay the same (the
// line before a job and the one after it).
class RunLines {
 public:
  // Takes run, user, machine, program, action and folder of `run`.
  explicit RunLines(const JournalEntry& run);

  // Into `out`: JournalLine of the entry with `time`, the run's fields,
  // `job`, `files`, `outcome` and `undoes`, unsealed and without its line
  // end.
  void Build(std::string_view time, const std::string& job, const std::vector<JournalFile>& files,
             std::string_view outcome, std::string_view undoes, std::string& out);

 private:
  std::string runFields_;
  bool jobKnown_ = false;
  std::string job_;                 // the job of jobFields_
  std::vector<JournalFile> files_;  // its files
  std::string jobFields_;
};

// What the seal of `line` (as read, without its line end; `entry` parsed
// from it) says under `key`: kNone for a line without one, kProven when it
// is the key's seal of the line's other bytes, kForged otherwise (a seal
// of another key, a line changed after sealing, "mac" not the last key).
JournalEntry::Seal SealOf(std::string_view line, const JournalEntry& entry, std::string_view key);

// Reads one line (without its line end) written by JournalLine. False for
// anything else: a torn line (a writer killed in the middle), a malformed
// one (a key of the entry or of a file missing or given twice, a value of
// the wrong kind, a time not in the form above, anything after the
// object), a line over kMaxJournalLineBytes; `entry` is then unspecified.
// Keys may come in any order. Keys it does not know, whose values are
// strings, numbers, true, false or null, are skipped. Time is linear in
// the line's length; no recursion.
bool ParseJournalLine(std::string_view line, JournalEntry& entry);

// True for a time in the journal's form, "YYYY-MM-DDTHH:MM:SS.mmmZ" with
// digits where digits go: such times order as text.
bool IsJournalTime(std::string_view time);

namespace internal {
// What comes before the seal's digits at the end of a sealed line, and
// how many digits there are.
inline constexpr std::string_view kMacKey = ",\"mac\":\"";
inline constexpr std::size_t kMacDigits = 64;
}  // namespace internal

}  // namespace sorvane::journal
