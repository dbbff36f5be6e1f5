// The recycle folder as a whole: the run folders named after run ids, and
// emptying and measuring them. Moving a job in is job_recycle.cpp's part.
#include "queue/job_recycle.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/system_error.h"
#include "mailtext/date_time.h"

namespace sorvane::queue {

namespace {


// ---- Run ids and the folders named after them ----------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// The value of the `count` digits of `text` at `at`; -1 when one is no digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

struct Date {
  int year = 0, month = 0, day = 0;
};

bool IsValidDate(const Date& d) {
  return d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= mailtext::DaysInMonth(d.year, d.month);
}

// The date of "YYYYMMDD" at the start of `text`; nullopt unless a real date.
std::optional<Date> CompactDate(std::string_view text) {
  if (text.size() < 8) return std::nullopt;
  const Date d{DigitsAt(text, 0, 4), DigitsAt(text, 4, 2), DigitsAt(text, 6, 2)};
  if (!IsValidDate(d)) return std::nullopt;
  return d;
}

// A run id as NewRunId makes it: "YYYYMMDDTHHMMSSZ-" and 8 lower-case hex
// digits, the time a real one. Its time, seconds since 1970-01-01 UTC.
std::optional<std::int64_t> RunIdTime(std::string_view id) {
  constexpr std::size_t kLength = 25;
  if (id.size() != kLength || id[8] != 'T' || id[15] != 'Z' || id[16] != '-') return std::nullopt;
  const std::optional<Date> date = CompactDate(id);
  if (!date) return std::nullopt;
  const int hour = DigitsAt(id, 9, 2), minute = DigitsAt(id, 11, 2), second = DigitsAt(id, 13, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
    return std::nullopt;
  for (std::size_t i = 17; i < kLength; ++i)
    if (!IsLowerHex(id[i])) return std::nullopt;
  return mailtext::DaysFromCivil(date->year, date->month, date->day) * 86400 + hour * 3600 + minute * 60 +
         second;
}

// "YYYY-MM-DD" of the run id's date; the run id must be valid.
std::string DateFolderOf(std::string_view runId) {
  std::string name;
  name.append(runId.substr(0, 4)).append("-").append(runId.substr(4, 2)).append("-");
  name.append(runId.substr(6, 2));
  return name;
}

// True for a date folder's name as RecycleRunFolder makes it.
bool IsDateFolderName(std::string_view name) {
  if (name.size() != 10 || name[4] != '-' || name[7] != '-') return false;
  const Date d{DigitsAt(name, 0, 4), DigitsAt(name, 5, 2), DigitsAt(name, 8, 2)};
  return IsValidDate(d);
}

// The time of the run folder `name` inside date folder `dateName`: a run
// id whose date is that folder's; nullopt for any other name.
std::optional<std::int64_t> RunFolderTime(std::string_view dateName, const std::string& name) {
  const std::optional<std::int64_t> time = RunIdTime(name);
  if (!time || DateFolderOf(name) != dateName) return std::nullopt;
  return time;
}

// True when the entry is a folder, asking the file system when the
// listing did not say.
bool IsFolder(const std::string& path, const platform::DirEntry& e, platform::FileServices& fs) {
  if (e.kind != platform::EntryKind::kUnknown) return e.kind == platform::EntryKind::kFolder;
  platform::PathFacts facts;
  return fs.StatPath(path, facts) && facts.folder;
}

}  // namespace

std::string RecycleRunFolder(const std::string& recycleRoot, const std::string& runId) {
  if (recycleRoot.empty() || !RunIdTime(runId)) return {};
  const char last = recycleRoot.back();
  const std::string root = last == '\\' || last == '/' ? recycleRoot.substr(0, recycleRoot.size() - 1)
                                                       : recycleRoot;
  return root + "\\" + DateFolderOf(runId) + "\\" + runId;
}

// ---- Emptying it ---------------------------------------------------------------

namespace {

// Walks the run folders of a recycle folder, as PurgeRecycle and
// MeasureRecycle both see them.
class RecycleWalk {
 public:
  RecycleWalk(const std::string& root, platform::FileServices& fs) : root_(root), fs_(fs) {}

  // Calls onRun(dateName, runPath, time) for each run folder; it answers
  // true when the run folder is gone (or would be, in a dry run). Then
  // onDateEmptied(datePath) for a date folder whose every entry was such a
  // run folder. False when the root cannot be listed.
  template <typename OnRun, typename OnDate>
  bool Walk(OnRun onRun, OnDate onDateEmptied) {
    std::vector<platform::DirEntry> dates;
    if (!fs_.List(root_, "*", dates)) return false;
    for (const platform::DirEntry& date : dates) {
      const std::string datePath = InFolder(root_, date.name);
      if (!IsDateFolderName(date.name) || !IsFolder(datePath, date, fs_)) continue;
      std::vector<platform::DirEntry> runs;
      if (!fs_.List(datePath, "*", runs)) continue;
      bool allGone = true;
      for (const platform::DirEntry& run : runs) {
        const std::string runPath = InFolder(datePath, run.name);
        const std::optional<std::int64_t> time = RunFolderTime(date.name, run.name);
        if (!time || !IsFolder(runPath, run, fs_)) {
          allGone = false;
          continue;
        }
        if (!onRun(runPath, *time)) allGone = false;
      }
      if (allGone) onDateEmptied(datePath);
    }
    return true;
  }

  // The files directly inside `runPath`; false when something else is
  // there or it cannot be listed.
  bool FilesOf(const std::string& runPath, std::vector<std::string>& files) {
    std::vector<platform::DirEntry> entries;
    if (!fs_.List(runPath, "*", entries)) return false;
    bool onlyFiles = true;
    for (const platform::DirEntry& e : entries) {
      const std::string path = InFolder(runPath, e.name);
      if (IsFolder(path, e, fs_)) {
        onlyFiles = false;
        continue;
      }
      files.push_back(path);
    }
    return onlyFiles;
  }

 private:
  const std::string& root_;
  platform::FileServices& fs_;
};

std::string FailedText(int error, const char* fallback) {
  const std::string system = platform::SystemErrorText(error);
  return "failed: " + (system.empty() ? std::string(fallback) : system);
}

}  // namespace

bool PurgeRecycle(const std::string& recycleRoot, std::int64_t cutoff, platform::FileServices& fs,
                  RunMode mode, const std::function<void(const PurgeLine&)>& report,
                  std::string& why) {
  const bool dry = mode == RunMode::kDryRun;
  const std::string deleted = dry ? "would delete" : "deleted";
  RecycleWalk walk(recycleRoot, fs);
  // Removes a folder that ought to be empty now; true when it went.
  auto removeFolder = [&](const std::string& path) {
    int error = 0;
    if (!dry && !fs.RemoveEmptyFolder(path, &error)) {
      report({path, FailedText(error, "not removed")});
      return false;
    }
    report({path, deleted});
    return true;
  };
  auto onRun = [&](const std::string& runPath, std::int64_t time) {
    if (time >= cutoff) return false;
    std::vector<std::string> files;
    bool empties = walk.FilesOf(runPath, files);
    for (const std::string& file : files) {
      int error = 0;
      if (dry || fs.DeleteOneFile(file, &error)) {
        report({file, deleted});
        continue;
      }
      report({file, FailedText(error, "not deleted")});
      empties = false;
    }
    return empties && removeFolder(runPath);
  };
  if (walk.Walk(onRun, removeFolder)) return true;
  why = recycleRoot + ": cannot be listed";
  return false;
}

RecycleUsage MeasureRecycle(const std::string& recycleRoot, platform::FileServices& fs) {
  RecycleUsage usage;
  RecycleWalk walk(recycleRoot, fs);
  auto onRun = [&](const std::string& runPath, std::int64_t) {
    ++usage.runs;
    std::vector<std::string> files;
    walk.FilesOf(runPath, files);
    for (const std::string& file : files) {
      platform::PathFacts facts;
      if (!fs.StatPath(file, facts)) continue;
      ++usage.files;
      usage.bytes += static_cast<std::int64_t>(facts.size);
    }
    return false;
  };
  usage.listed = walk.Walk(onRun, [](const std::string&) {});
  return usage;
}

}  // namespace sorvane::queue
