#include "actions/recycle_purge.h"

#include <vector>

#include "platform/system_error.h"

namespace sorvane::actions {

namespace {

// True when the entry is a folder, asking the file system when the
// listing did not say.
bool IsFolder(const std::string& path, const platform::DirEntry& e, platform::FileServices& fs) {
  if (e.kind != platform::EntryKind::kUnknown) return e.kind == platform::EntryKind::kFolder;
  platform::PathFacts facts;
  return fs.StatPath(path, facts) && facts.folder;
}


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
      const std::string datePath = queue::InFolder(root_, date.name);
      if (!queue::IsRecycleDateFolderName(date.name) || !IsFolder(datePath, date, fs_)) continue;
      std::vector<platform::DirEntry> runs;
      if (!fs_.List(datePath, "*", runs)) continue;
      bool allGone = true;
      for (const platform::DirEntry& run : runs) {
        const std::string runPath = queue::InFolder(datePath, run.name);
        const std::optional<std::int64_t> time = queue::RecycleRunFolderTime(date.name, run.name);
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
      const std::string path = queue::InFolder(runPath, e.name);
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
                  queue::RunMode mode, const std::function<void(const PurgeLine&)>& report,
                  std::string& why) {
  const bool dry = mode == queue::RunMode::kDryRun;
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

}  // namespace sorvane::actions
