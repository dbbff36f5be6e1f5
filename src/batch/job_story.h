// One job as a person reads it, for `sorvane-list --show` and the window's
// Story pane: the message as the preview shows it, the job's bookkeeping
// files as stored, and the server's log lines that name the job. Nothing is
// interpreted beyond the two facts Sorvane itself reads from the control
// file (the number on line 1, the "DI: " QIF names), which are labelled;
// Sorvane never makes up a reason for anything.
//
// Shown bytes (file lines, log lines, paths) go through StoryEscape: valid
// UTF-8 stays as it is, everything else is "\xHH", so any bytes at all give
// one line of valid UTF-8 that UnescapeStory turns back into those bytes.
//
// Hostile input: every file is read through a platform::LineReader (lines
// bounded), at most kStoryFileLines lines and kStoryFileBytes bytes of a
// file are kept, each line at most kStoryLineBytes; what is beyond is
// counted (up to a bound), never kept. Memory is bounded whatever the files
// hold. No recursion. Usable from any thread that `files` allows reads on.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/log_search.h"
#include "platform/file_services.h"

namespace sorvane::batch {

// Bounds of one bookkeeping file (control or QIF file) in a story.
inline constexpr std::size_t kStoryFileLines = 100;
inline constexpr std::size_t kStoryFileBytes = 16 * 1024;
inline constexpr std::size_t kStoryLineBytes = 1024;
// Lines counted past the shown ones before the count stops ("N+ more").
inline constexpr std::uint64_t kStoryCountedLines = 100000;
// QIF files shown (the control file may name any number).
inline constexpr std::size_t kStoryQifFiles = 8;

// `bytes` for showing: each strict UTF-8 character stays as it is, except
// the controls (below U+0020, U+007F, U+0080 to U+009F); those, and every
// byte that is no part of a strict UTF-8 character, become "\xHH" (two
// capital hex digits per byte). A '\' stays as it is unless an 'x' follows
// it, when it becomes "\x5C". The result is valid UTF-8 without control
// characters, and UnescapeStory gives `bytes` back.
std::string StoryEscape(std::string_view bytes);

// The bytes StoryEscape was given: each "\x" followed by two hex digits
// is that byte, everything else stays.
std::string UnescapeStory(std::string_view shown);

// One line of a bookkeeping file.
struct StoryLine {
  std::uint64_t number = 0;  // counted from 1
  std::string text;          // StoryEscape of the line's bytes (no line end), cut
  std::uint64_t cutBytes = 0;  // bytes of the line not in `text`
  bool cutAtLeast = false;     // the line was longer still: cutBytes is a floor
  // What Sorvane reads from this line, when anything: line 1's number
  // ("re"), a "DI: " line's QIF name.
  std::optional<std::int16_t> re;
  std::optional<std::string> qifName;  // StoryEscape of the name
  bool operator==(const StoryLine&) const = default;
};

// One bookkeeping file as stored.
struct StoryFile {
  enum class State {
    kRead,        // its lines are below (also when a read failed part way)
    kAbsent,      // nothing there (or hidden)
    kUnreadable,  // there, but could not be opened
    kRefused,     // a QIF name that could reach outside the queue folder:
                  // never opened
  };
  std::string path;  // Windows form, as bytes
  State state = State::kAbsent;
  std::string problem;  // why it was not (all) read, in the system's words; ""
  std::uint64_t size = 0;  // as the file system gives it (kRead, kUnreadable)
  std::vector<StoryLine> lines;
  std::uint64_t moreLines = 0;  // lines after `lines`, not kept
  bool moreAtLeast = false;     // counting stopped: there are at least moreLines
  bool operator==(const StoryFile&) const = default;
};

// The log search's part of a story.
struct StoryLogs {
  bool searched = false;             // a LogIndex was given
  std::vector<std::string> folders;  // where it looked
  std::vector<std::string> needles;  // what it looked for (as bytes)
  std::vector<LogHit> hits;          // newest first; text as the log holds it
  std::uint64_t more = 0;            // hits beyond kStoryLogHits
  std::vector<std::string> problems;
  bool cancelled = false;
  bool operator==(const StoryLogs&) const = default;
};

struct JobStory {
  std::string dataPath;   // as given (Windows form)
  std::string name;       // the data file's name, "MO0A1B2C.QDF"
  std::string preview;    // queue/job_preview.h's ReadJobPreview: UTF-8
  std::string messageId;  // the Message-ID header's value without < >, or ""
  StoryFile control;
  std::vector<StoryFile> qifFiles;  // one per distinct QIF name (ASCII case
                                    // ignored), in line order, at most
                                    // kStoryQifFiles
  std::uint64_t moreQifNames = 0;   // "DI: " lines read that name none of
                                    // those (a repeated name counts again)
  StoryLogs logs;
  bool cancelled = false;  // `cancel` was set: what is here is partial
  bool operator==(const JobStory&) const = default;
};

// The story of the job whose data file is `dataPath` (Windows form). `logs`
// may be null (no log search); `logFolders` the folders to search. `cancel`
// (may be null) is polled; once true the story returns as it stands.
JobStory ReadJobStory(platform::FileServices& files, const std::string& dataPath,
                      LogIndex* logs, const std::vector<std::string>& logFolders,
                      const std::atomic<bool>* cancel = nullptr);

// What the log search looks for: the data file's name without ".QDF", the
// QIF names, the Message-ID; empty and repeated ones (ASCII case ignored)
// left out.
std::vector<std::string> StoryNeedles(const JobStory& story);

// The story as the tool prints it: UTF-8, lines ended by "\n".
std::string StoryText(const JobStory& story);

// The story as one JSON object on one line (ended by "\n"). Every text
// from a file is StoryEscape'd before it is a JSON string.
std::string StoryJson(const JobStory& story);

}  // namespace sorvane::batch
