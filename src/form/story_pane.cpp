#include "form/story_pane.h"

#include <utility>

#include "batch/job_story.h"
#include "batch/log_search.h"
#include "batch/log_settings.h"
#include "form/job_store.h"
#include "form/preview_pane.h"
#include "form/sorvane_form.h"
#include "mailtext/job_text.h"
#include "queue/job_ops.h"

namespace sorvane::form {

StoryComposer JobStoryComposer(platform::FileServices& files) {
  auto logs = std::make_shared<batch::LogIndex>(files);
  return [&files, logs](const StoryRequest& request, const std::atomic<bool>& cancel) {
    return batch::StoryText(
        batch::ReadJobStory(files, request.path, logs.get(), request.logFolders, &cancel));
  };
}

// Rows may come from several queue folders: the root is the one of the
// job's own folder, never the form's.
std::vector<std::string> StoryLogFolders(const std::string& dataPath) {
  return batch::LogFoldersOf(batch::SiteLogSettings(),
                             batch::RootOfQueueFolder(queue::FolderPartOf(dataPath)));
}

StoryState::StoryState(FormView& view, StoryComposer compose)
    : view_(view), compose_(std::move(compose)) {}

StoryState::~StoryState() {
  CancelNewest();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    slot_.reset();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void StoryState::CancelNewest() {
  if (cancel_) cancel_->store(true);
  cancel_.reset();
}

void StoryState::Request(StoryRequest request) {
  if (request.path == path_) return;
  CancelNewest();
  path_ = request.path;
  ++requested_;
  if (request.path.empty()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot_.reset();
    }
    view_.SetStoryText("");
    return;
  }
  view_.SetStoryText("Reading the story of " + mailtext::JobTextUtf8(request.path) + " ...");
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slot_ = Job{requested_, std::move(request), cancel_};
  }
  if (!thread_.joinable()) thread_ = std::thread(&StoryState::Run, this, weak_from_this());
  wake_.notify_one();
}

void StoryState::Forget() {
  CancelNewest();
  path_.clear();
  ++requested_;
  std::lock_guard<std::mutex> lock(mutex_);
  slot_.reset();
}

void StoryState::Deliver(std::uint64_t number, const std::string& text) {
  if (number != requested_ || !shown) return;
  view_.SetStoryText(text);
}

// The thread: takes the newest request, composes, hands the text back. Only
// the slot, the stop flag and each request's cancel flag are shared; the
// text reaches the state on the GUI thread, through a weak_ptr.
void StoryState::Run(std::weak_ptr<StoryState> self) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || slot_.has_value(); });
      if (stop_) return;
      job = std::move(*slot_);
      slot_.reset();
    }
    std::string text = compose_(job.request, *job.cancel);
    if (job.cancel->load()) continue;  // a newer request or the end: dropped
    view_.PostToGuiThread([self, number = job.number, text = std::move(text)] {
      if (const std::shared_ptr<StoryState> state = self.lock()) state->Deliver(number, text);
    });
  }
}

// ---- The form's handlers ----

bool SorvaneForm::StoryOpen() const { return story_ && story_->shown; }

void SorvaneForm::MnuPOPBStory_Click() {
  if (!story_) story_ = std::make_shared<StoryState>(view_, JobStoryComposer(files_));
  StoryState& story = *story_;
  story.shown = !story.shown;
  // The story takes the preview's place: one of them shows at a time.
  if (story.shown && preview_ && preview_->shown) MnuPOPBPreview_Click();
  view_.ShowStory(story.shown);
  view_.SetMenuItemChecked("MnuPOPBStory", story.shown);
  Form_Resize();
  if (story.shown) {
    StoryCurrentRow();
  } else {
    story.Forget();
  }
}

void SorvaneForm::CloseStory() {
  if (StoryOpen()) MnuPOPBStory_Click();
}

// The current row's job as the scan read it (its path, never the cells);
// the header row, an empty grid and the placeholder (no job) show nothing.
void SorvaneForm::StoryCurrentRow() {
  if (!StoryOpen()) return;
  const int row = MSFlexGrid1.Row();
  StoryRequest request;
  if (row >= MSFlexGrid1.FixedRows() && row < MSFlexGrid1.Rows()) {
    if (const StoredJob* job = Jobs().OfRow(MSFlexGrid1, row)) request.path = job->info.Path;
  }
  if (!request.path.empty()) request.logFolders = StoryLogFolders(request.path);
  story_->Request(std::move(request));
}

}  // namespace sorvane::form
