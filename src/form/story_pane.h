// The story pane's state: whether it is shown, and the one thread that
// composes the current row's story (batch/job_story.h) off the GUI thread.
//
// As the preview: requests come from the GUI thread; a slot holds only the
// newest one; each text goes back with FormView::PostToGuiThread and is
// shown only when no newer request was made since and the pane is still
// shown; a text that arrives after the state is gone is dropped. A story
// also searches the server's logs, which can take long on a slow share, so
// each request carries a cancel flag: a newer request, Forget and the
// state's end set the flag of the one before, and the story under way
// returns early (its text is dropped all the same).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "form/form_view.h"
#include "platform/file_services.h"

namespace sorvane::form {

// What one story is composed from.
struct StoryRequest {
  std::string path;                     // the job's data file (Windows form)
  std::vector<std::string> logFolders;  // the server's log folders of that job
};

// Makes the text of a story; polls `cancel`. Runs on the state's thread.
using StoryComposer =
    std::function<std::string(const StoryRequest& request, const std::atomic<bool>& cancel)>;

// The window's composer: batch::ReadJobStory then batch::StoryText, over
// `files` (which must outlive it) and one batch::LogIndex made here and
// kept as long as the composer, so that each later search reads only what
// the logs gained.
StoryComposer JobStoryComposer(platform::FileServices& files);

// The log folders of the job whose data file is `dataPath` (Windows form):
// those of the settings, under the root of the job's own folder.
std::vector<std::string> StoryLogFolders(const std::string& dataPath);

struct StoryState : std::enable_shared_from_this<StoryState> {
  // `view` must outlive the state; `compose` is called on its own thread.
  StoryState(FormView& view, StoryComposer compose);
  // Cancels the story under way, asks the thread to stop and joins it.
  ~StoryState();
  StoryState(const StoryState&) = delete;
  StoryState& operator=(const StoryState&) = delete;

  // GUI thread. Shows the story of `request` once composed; an empty path
  // shows an empty pane at once. A request for the path shown or being
  // composed already does nothing; any other cancels the one under way.
  // Starts the thread when first needed. The state must be owned by a
  // shared_ptr.
  void Request(StoryRequest request);
  // GUI thread. Forgets the path, so that the next Request composes
  // afresh, cancels the story under way and drops the texts to come.
  void Forget();

  bool shown = false;

 private:
  using Flag = std::shared_ptr<std::atomic<bool>>;
  struct Job {
    std::uint64_t number = 0;
    StoryRequest request;
    Flag cancel;
  };
  // GUI thread: ends the newest request's story, if still under way.
  void CancelNewest();
  // GUI thread: the text of request `number`.
  void Deliver(std::uint64_t number, const std::string& text);
  void Run(std::weak_ptr<StoryState> self);

  FormView& view_;
  const StoryComposer compose_;
  std::string path_;             // GUI thread: the path asked for last
  std::uint64_t requested_ = 0;  // GUI thread: the number of the newest request
  Flag cancel_;                  // GUI thread: the newest request's flag

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> slot_;  // under mutex_: the newest request not yet taken
  bool stop_ = false;        // under mutex_
  std::thread thread_;       // started by the first request
};

}  // namespace sorvane::form
