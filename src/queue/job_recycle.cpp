#include "queue/job_recycle.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/ascii.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "platform/system_error.h"
#include "queue/date_time.h"
#include "queue/messages_q.h"

namespace sorvane::queue {

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

// The part of a Windows-form path after its last "\".
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
         d.day <= DaysInMonth(d.year, d.month);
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
  return DaysFromCivil(date->year, date->month, date->day) * 86400 + hour * 3600 + minute * 60 +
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

// ---- Moving a job's files ------------------------------------------------------

// The control file's path for a recycle. The server writes its names in
// capitals; a data name ending in ".QDF" as written gets ".QCF", so that the
// name kept in the run folder, and the one an undo gives back, is the
// server's even where the disk tells letter case apart.
std::string ControlPathForRecycle(const std::string& dataPath) {
  if (dataPath.size() >= 4 && dataPath.compare(dataPath.size() - 4, 4, ".QDF") == 0)
    return dataPath.substr(0, dataPath.size() - 4) + ".QCF";
  return ControlPathOf(dataPath);
}

RecycleStep Refused(const std::string& name) {
  return {name.empty() ? RecycleOutcome::kNoFile : RecycleOutcome::kNotAFileName, {}, {}, {}};
}

RecycleStep Kept(const std::string& path, platform::FileServices& fs) {
  return {fs.PathExists(path) ? RecycleOutcome::kKept : RecycleOutcome::kGone, path, {}, {}};
}

bool Failed(const RecycleStep& step) { return step.outcome == RecycleOutcome::kFailed; }

// Moves the files of one job into one run folder, making the folder before
// the first file that is there.
class Recycler {
 public:
  Recycler(const std::string& runFolder, platform::FileServices& fs, RunMode mode)
      : runFolder_(runFolder), fs_(fs), mode_(mode) {}

  // The rename is tried first and the run folder made only when a rename
  // of a file that is there fails without it: a run recycles thousands of
  // jobs into one folder, and a look-up per job in a big queue folder is
  // what recycling costs most.
  RecycleStep Move(const std::string& path) {
    RecycleStep step{RecycleOutcome::kMoved, path, InFolder(runFolder_, NameOf(path)), {}};
    if (mode_ == RunMode::kDryRun) return WouldMove(step);
    int error = 0;
    if (fs_.RenameNoReplace(step.from, step.to, &error)) return step;
    // Looked into only after the rename, which is the step that counts.
    if (!fs_.PathExists(path)) return Gone(step);
    if (RunFolderThere()) return Fail(step, platform::SystemErrorText(error));
    if (!platform::MakeFolders(runFolder_, &error))
      return Fail(step, "the recycle folder " + runFolder_ + " cannot be made: " +
                            platform::SystemErrorText(error));
    if (fs_.RenameNoReplace(step.from, step.to, &error)) return step;
    if (!fs_.PathExists(path)) return Gone(step);
    return Fail(step, platform::SystemErrorText(error));
  }

  RecycleStep MoveIn(const std::string& queueFolder, const std::string& name) {
    return IsPlainFileName(name) ? Move(InFolder(queueFolder, name)) : Refused(name);
  }

 private:
  RecycleStep WouldMove(RecycleStep& step) {
    if (!fs_.PathExists(step.from)) return Gone(step);
    platform::PathFacts facts;
    if (fs_.StatPath(step.from, facts) && facts.folder) return Fail(step, "it is a folder");
    if (fs_.PathExists(step.to)) return Fail(step, step.to + " is taken");
    return step;
  }
  static RecycleStep Gone(RecycleStep& step) {
    step.outcome = RecycleOutcome::kGone;
    step.to.clear();
    return step;
  }
  static RecycleStep Fail(RecycleStep& step, std::string reason) {
    step.outcome = RecycleOutcome::kFailed;
    step.to.clear();
    step.reason = std::move(reason);
    return step;
  }

  bool RunFolderThere() {
    platform::PathFacts facts;
    return fs_.StatPath(runFolder_, facts) && facts.folder;
  }

  const std::string& runFolder_;
  platform::FileServices& fs_;
  RunMode mode_;
};

// `fs` null: nothing read, size and last write left -1.
JournalFile FileOfStep(const char* role, const RecycleStep& step, platform::FileServices* fs) {
  JournalFile file{role, step.from, {}, -1, -1};
  if (step.outcome != RecycleOutcome::kMoved) return file;
  file.to = step.to;
  platform::PathFacts facts;
  if (fs == nullptr || !fs->StatPath(step.to, facts)) return file;
  file.size = static_cast<std::int64_t>(facts.size);
  if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
  return file;
}

JournalFile PlannedFile(const char* role, const std::string& from, const std::string& runFolder,
                        platform::FileServices& fs) {
  JournalFile file{role, from, InFolder(runFolder, NameOf(from)), -1, -1};
  platform::PathFacts facts;
  if (!fs.StatPath(from, facts) || facts.folder) return file;
  file.size = static_cast<std::int64_t>(facts.size);
  if (facts.lastWriteKnown) file.lastWrite = facts.lastWrite;
  return file;
}

}  // namespace

std::string RecycleFolderSetting() { return platform::Settings().recycleFolder; }

std::string RecycleRunFolder(const std::string& recycleRoot, const std::string& runId) {
  if (recycleRoot.empty() || !RunIdTime(runId)) return {};
  const char last = recycleRoot.back();
  const std::string root = last == '\\' || last == '/' ? recycleRoot.substr(0, recycleRoot.size() - 1)
                                                       : recycleRoot;
  return root + "\\" + DateFolderOf(runId) + "\\" + runId;
}

bool RecycleResult::JobWasThere() const {
  return data.outcome == RecycleOutcome::kMoved || data.outcome == RecycleOutcome::kFailed ||
         data.outcome == RecycleOutcome::kKept;
}

bool RecycleResult::Succeeded() const {
  for (const RecycleStep* step : {&data, &control, &qif}) {
    if (step->outcome == RecycleOutcome::kFailed ||
        step->outcome == RecycleOutcome::kNotAFileName || step->outcome == RecycleOutcome::kKept)
      return false;
  }
  return true;
}

RecycleResult RecycleJob(const std::string& queueFolder, const std::string& dataName,
                         const std::string& qifName, const std::string& runFolder,
                         platform::FileServices& fs, RunMode mode) {
  RecycleResult result;
  Recycler recycler(runFolder, fs, mode);
  if (!IsPlainFileName(dataName)) {
    result.data = Refused(dataName);
    result.qif = recycler.MoveIn(queueFolder, qifName);
    return result;
  }
  const std::string dataPath = InFolder(queueFolder, dataName);
  std::string qif = qifName;
  std::string controlPath;
  if (platform::EndsWithIgnoringCase(dataPath, ".qdf")) {
    controlPath = ControlPathForRecycle(dataPath);
    // The name is read before the file holding it moves.
    const QifLookup lookup = LookUpQifName(controlPath, qifName, fs);
    if (!lookup.known) {
      result.qif.outcome = RecycleOutcome::kKept;
      result.control = {RecycleOutcome::kFailed, controlPath, {}, lookup.why};
      result.data = Kept(dataPath, fs);
      return result;
    }
    qif = lookup.name;
  }
  // The data file goes last: while it is there the job is listed.
  result.qif = recycler.MoveIn(queueFolder, qif);
  if (Failed(result.qif)) {
    if (!controlPath.empty()) result.control = Kept(controlPath, fs);
    result.data = Kept(dataPath, fs);
    return result;
  }
  if (!controlPath.empty()) {
    result.control = recycler.Move(controlPath);
    if (Failed(result.control)) {
      result.data = Kept(dataPath, fs);
      return result;
    }
  }
  result.data = recycler.Move(dataPath);
  return result;
}

std::vector<JournalFile> PlannedRecycleFiles(const std::string& queueFolder,
                                             const std::string& dataName,
                                             const std::string& qifName,
                                             const std::string& runFolder,
                                             platform::FileServices& fs) {
  std::vector<JournalFile> files;
  if (IsPlainFileName(qifName))
    files.push_back(PlannedFile("qif", InFolder(queueFolder, qifName), runFolder, fs));
  if (!IsPlainFileName(dataName)) return files;
  const std::string dataPath = InFolder(queueFolder, dataName);
  if (platform::EndsWithIgnoringCase(dataPath, ".qdf"))
    files.push_back(PlannedFile("control", ControlPathForRecycle(dataPath), runFolder, fs));
  files.push_back(PlannedFile("data", dataPath, runFolder, fs));
  return files;
}

std::vector<JournalFile> PlannedRecycleFiles(const std::string& queueFolder,
                                             const std::string& dataName,
                                             const std::string& qifName,
                                             const std::string& runFolder, KnownFacts known,
                                             platform::FileServices& fs) {
  if (!known.Known()) return PlannedRecycleFiles(queueFolder, dataName, qifName, runFolder, fs);
  // The QIF file alone: an empty data name plans no data or control file.
  std::vector<JournalFile> files = PlannedRecycleFiles(queueFolder, "", qifName, runFolder, fs);
  if (!IsPlainFileName(dataName)) return files;
  const std::string dataPath = InFolder(queueFolder, dataName);
  if (platform::EndsWithIgnoringCase(dataPath, ".qdf"))
    files.push_back(PlannedFile("control", ControlPathForRecycle(dataPath), runFolder, fs));
  files.push_back({"data", dataPath, InFolder(runFolder, NameOf(dataPath)), known.size,
                   known.lastWrite});
  return files;
}

namespace {

std::vector<JournalFile> FilesOfSteps(const RecycleResult& result, platform::FileServices* fs) {
  std::vector<JournalFile> files;
  const std::pair<const char*, const RecycleStep*> steps[] = {
      {"data", &result.data}, {"control", &result.control}, {"qif", &result.qif}};
  for (const auto& [role, step] : steps)
    if (!step->from.empty()) files.push_back(FileOfStep(role, *step, fs));
  return files;
}

}  // namespace

std::vector<JournalFile> FilesOfRecycle(const RecycleResult& result, platform::FileServices& fs) {
  return FilesOfSteps(result, &fs);
}

std::vector<JournalFile> FilesOfRecycle(const RecycleResult& result) {
  return FilesOfSteps(result, nullptr);
}

std::string OutcomeOfRecycle(const RecycleResult& result) {
  // A failure first: a job whose data file was gone may still have had a
  // QIF file that stayed.
  for (const RecycleStep* step : {&result.qif, &result.control, &result.data}) {
    if (step->outcome != RecycleOutcome::kFailed) continue;
    std::string text = "failed: could not move " + step->from;
    if (!step->reason.empty()) text += ": " + step->reason;
    return text;
  }
  for (const RecycleStep* step : {&result.qif, &result.control, &result.data})
    if (step->outcome == RecycleOutcome::kNotAFileName)
      return "failed: a file name that leaves the queue folder";
  return result.JobWasThere() ? "done" : "gone";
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
    if (!dry && !platform::RemoveEmptyFolder(path, &error)) {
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
