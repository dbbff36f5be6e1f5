// One queued job: a data file (.qdf) and its control file (.qcf).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "queue/date_time.h"

namespace sorvane::queue {

struct QueueJobInfo {
  std::string Path;        // full Windows-form path of the data file; kept
  std::uint64_t Size = 0;  // data file length in bytes (64-bit: no overflow)
  std::string ReturnPath;
  DateTime Date;           // zero date when there is no usable "Date: "
  std::string From;
  std::string To;
  std::string Subject;
  std::string QifName;     // 12 characters after "DI: ", or fewer, or empty
  std::int16_t Re = 0;     // number at position 20 of control line 1
};

enum class ReadResult {
  kOk,                  // record filled from whatever the files gave
  kDataFileUnreadable,  // data file exists but could not be opened or read;
                        // the data file is closed again, the record holds
                        // what was read before the failure, no control file
                        // was read
};

// The rest of `line` after `prefix` when the line begins with it (ASCII case
// ignored); "" otherwise. A line shorter than the prefix never matches.
std::string GetHeaderValue(std::string_view line, std::string_view prefix);

// Fills `job` from its files. Keeps `job.Path`, resets every other field,
// then: data file missing or hidden -> kOk with only Path; otherwise Size and
// the headers up to the first empty line ("From: ", "To: ", "Subject: ",
// "Return-Path: ", "Date: "; last occurrence wins, empty values ignored), then
// Re and QifName from the control file (Path with its last four characters
// replaced by ".qcf"), where every failure is silently skipped.
// At most one file is open at any time. May run on several threads at once,
// each with its own record, when `fs` allows it (the real file system does).
ReadResult ReadQueueJob(QueueJobInfo& job, platform::FileServices& fs);
ReadResult ReadQueueJob(QueueJobInfo& job);  // real file system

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
// on, Magic3 every one, line 1 included.
std::optional<std::string_view> QifNameOfLine(std::string_view line);

}  // namespace sorvane::queue
