// One queued job: a data file (.qdf) and its control file (.qcf).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "mailtext/date_time.h"

namespace sorvane::queue {

// A header's whole value (below) keeps at most this many bytes; the rest is
// dropped and the job says so (QueueJobInfo::HeadersCut). Each physical
// line read for it is bounded the same way, so a header block of any size
// costs at most this much room per header kept.
inline constexpr std::size_t kMaxHeaderBytes = 1024 * 1024;

// The headers a job keeps whole, for HeadersCut's bits.
enum HeaderBit : std::uint8_t {
  kFromBit = 1,
  kToBit = 2,
  kSubjectBit = 4,
  kReturnPathBit = 8,
};

// Whole values (RFC 5322 unfolding: each line break before a blank or tab
// removed, the blank kept) of the headers From, To, Subject, Return-Path,
// for a header whose whole value differs from the first line the record
// keeps: it continues on further lines, or its line is longer than
// platform::LineReader::kMaxLineBytes. "" otherwise, so that a job of
// one-line headers (most of them) holds no second copy.
struct UnfoldedHeaders {
  std::string From;
  std::string To;
  std::string Subject;
  std::string ReturnPath;

  bool Empty() const {
    return From.empty() && To.empty() && Subject.empty() && ReturnPath.empty();
  }
};

struct QueueJobInfo {
  std::string Path;        // full Windows-form path of the data file; kept
  std::uint64_t Size = 0;  // data file length in bytes (64-bit: no overflow)
  std::string ReturnPath;
  mailtext::DateTime Date;           // zero date when there is no usable "Date: "
  std::string From;
  std::string To;
  std::string Subject;
  std::string QifName;     // 12 characters after "DI: ", or fewer, or empty
  std::int16_t Re = 0;     // number at position 20 of control line 1
  std::int64_t LastWrite = 0;  // data file's last write, seconds since
                               // 1970-01-01 UTC; meaningful only when
                               // LastWriteKnown
  bool LastWriteKnown = false; // the file system gave the data file's last
                               // write, within the years 1601 to 9999
  std::string ReadError;       // why the data file could not be read: the
                               // system's words ("Permission denied"), or
                               // kReadErrorWithoutCode when the system gave
                               // no code (no plain file); "" when it was
                               // read, or when there was no file to read
  // From, To, Subject and ReturnPath above are the first line of each
  // header as the grid shows it; these are their whole values where those
  // differ (read them through WholeFrom ... WholeReturnPath).
  UnfoldedHeaders Unfolded;
  std::uint8_t HeadersCut = 0;  // HeaderBits of the whole values cut at
                                // kMaxHeaderBytes
};

// A header's whole value: the unfolded one when the header has one, else
// the first line (which then is the whole value).
inline const std::string& WholeValue(const std::string& firstLine, const std::string& unfolded) {
  return unfolded.empty() ? firstLine : unfolded;
}
inline const std::string& WholeFrom(const QueueJobInfo& j) {
  return WholeValue(j.From, j.Unfolded.From);
}
inline const std::string& WholeTo(const QueueJobInfo& j) { return WholeValue(j.To, j.Unfolded.To); }
inline const std::string& WholeSubject(const QueueJobInfo& j) {
  return WholeValue(j.Subject, j.Unfolded.Subject);
}
inline const std::string& WholeReturnPath(const QueueJobInfo& j) {
  return WholeValue(j.ReturnPath, j.Unfolded.ReturnPath);
}

// The ReadError of a data file that failed without a system error code.
inline constexpr char kReadErrorWithoutCode[] = "cannot be read";

// Room that one thread reuses from job to job (see platform::ReadScratch):
// a scan's reader owns one. One thread at a time.
struct JobScratch {
  platform::ReadScratch files;
  std::string line;
  std::string header;  // the header being unfolded
  std::string controlPath;
};

enum class ReadResult {
  kOk,                  // record filled from whatever the files gave
  kDataFileUnreadable,  // data file exists but could not be opened or read;
                        // the data file is closed again, the record holds
                        // what was read before the failure, with Size and
                        // LastWrite(Known) as the file system gave them
                        // and ReadError set; no control file was read
};

// The rest of `line` after `prefix` when the line begins with it (ASCII case
// ignored); "" otherwise. A line shorter than the prefix never matches.
std::string GetHeaderValue(std::string_view line, std::string_view prefix);

// Fills `job` from its files. Keeps `job.Path`, resets every other field,
// then: data file missing or hidden -> kOk with only Path; otherwise Size,
// LastWrite and LastWriteKnown (also for a file that cannot be opened), and
// the headers up to the first empty line ("From: ", "To: ", "Subject: ",
// "Return-Path: ", "Date: "; last occurrence wins, empty values ignored), then
// Re and QifName from the control file (Path with its last four characters
// replaced by ".qcf"), where every failure is silently skipped.
// Headers: a line that starts with a blank or tab continues the header
// before it. The fields and Date take the header's first line alone (at
// most kMaxLineBytes of it), as the grid always showed them; Unfolded takes
// the whole value of the four text headers, by the same prefix rule applied
// to the unfolded header ("To:" then " a@x" is "To: a@x"), the last
// non-empty whole value winning, cut at kMaxHeaderBytes (HeadersCut).
// One pass over the lines, linear in the header block; room beyond the
// scratch only for the whole values kept.
// At most one file is open at any time. May run on several threads at once,
// each with its own record and scratch, when `fs` allows it (the real file
// system does).
ReadResult ReadQueueJob(QueueJobInfo& job, platform::FileServices& fs, JobScratch& scratch);
ReadResult ReadQueueJob(QueueJobInfo& job, platform::FileServices& fs);
ReadResult ReadQueueJob(QueueJobInfo& job);  // real file system

// The part of ReadQueueJob after the open, for a reader that opened the data
// file itself (with ReadCheck::kSizeAndKind and `scratch.files`) to decide
// on what it found: `data` is kOpen or kUnreadable. Takes Size, LastWrite
// and LastWriteKnown from `data`, ReadError from its error when kUnreadable,
// reads the headers and the control file, and closes the data file before
// the control file is opened. `job` holds Path, its other fields reset.
ReadResult ReadOpenedQueueJob(QueueJobInfo& job, platform::OpenedFile& data,
                              platform::FileServices& fs, JobScratch& scratch);

// Every field but Path to its empty value; strings keep their room.
void ResetAllButPath(QueueJobInfo& job);

// `dataPath` without its last four characters, followed by ".qcf", whatever
// those four characters are; a path shorter than four characters gives ".qcf".
std::string ControlPathOf(std::string_view dataPath);

// The listing pattern of a queue folder's data files.
inline constexpr char kDataFilePattern[] = "*.qdf";

// The QIF name that one control-file line gives: for a line whose first four
// characters are exactly "DI: ", its characters 5 to 16 (fewer when the line
// is shorter, none for a line that is exactly "DI: "); nullopt for any other
// line and for the placeholder "--------.---", which names no file. Which
// lines count is the caller's: the reader takes the first one from line 2
// on, the QIF editor start every one, line 1 included.
std::optional<std::string_view> QifNameOfLine(std::string_view line);

}  // namespace sorvane::queue
