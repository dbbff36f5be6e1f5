/*
 * Writes the story of each named job for sorvane-list --show. The stop signals stay blocked for
 * the whole run, so SignalFlag starts a thread that polls them and sets an atomic flag. Both the
 * loop over the names and ReadJobStory's log search read that flag. One LogIndex, built on the
 * same file services, is shared by every name of the request.
 */
#include "tools/list_show.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "batch/job_story.h"
#include "batch/log_search.h"
#include "batch/name_list.h"
#include "queue/job_ops.h"

namespace sorvane::tools::list {

namespace {

// The signals as a flag the log search can poll: the signals stay blocked
// for the whole run, so a watcher asks for them while stories are read.
class SignalFlag {
 public:
  explicit SignalFlag(const StopSignals& signals)
      : watcher_([this, &signals] { Watch(signals); }) {}
  // done_ is set before the join so the watcher leaves its loop after its current 20 ms sleep; the
  // destructor waits for that.
  ~SignalFlag() {
    done_ = true;
    watcher_.join();
  }
  SignalFlag(const SignalFlag&) = delete;
  SignalFlag& operator=(const SignalFlag&) = delete;

  const std::atomic<bool>& Raised() const { return raised_; }

 private:
  void Watch(const StopSignals& signals) {
    while (!done_) {
      if (signals.Signal() != 0) raised_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::atomic<bool> raised_{false};
  std::atomic<bool> done_{false};
  // Declared after the two flags so they are constructed before the thread starts and reads them,
  // and destroyed only after the join.
  std::thread watcher_;
};

}  // namespace

bool ShowJobs(const ShowRequest& request, Output& out, std::FILE* err,
              platform::FileServices& files, const StopSignals& signals) {
  batch::LogIndex index(files);
  const SignalFlag stop(signals);
  bool allThere = true;
  for (const std::string& name : request.names) {
    // The check comes before each name, so the story being written always ends whole and a stop
    // takes effect at the next one.
    if (stop.Raised() || out.Failed()) break;
    const std::string path = queue::InFolder(request.folder, name);
    if (!files.FileExists(path)) {
      std::fprintf(err, "sorvane-list: %s is not in %s\n", batch::EscapedName(name).c_str(),
                   batch::EscapedName(request.folder).c_str());
      allThere = false;
      continue;
    }
    const batch::JobStory story =
        batch::ReadJobStory(files, path, &index, request.logFolders, &stop.Raised());
    if (request.json) {
      out.Put(batch::StoryJson(story));
    } else {
      out.Put(batch::StoryText(story));
      out.EndLine();
    }
    // Flushed after each story so a reader sees every story as soon as it is complete.
    out.Flush();
  }
  return allThere;
}

}  // namespace sorvane::tools::list
