#include "form/preview_pane.h"

#include <utility>

#include "form/job_store.h"
#include "form/sorvane_form.h"
#include "queue/job_preview.h"
#include "mailtext/job_text.h"

namespace sorvane::form {

PreviewState::PreviewState(FormView& view, platform::FileServices& files)
    : view_(view), files_(files) {}

PreviewState::~PreviewState() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    slot_.reset();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void PreviewState::Request(const std::string& path) {
  if (path == path_) return;
  path_ = path;
  ++requested_;
  if (path.empty()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot_.reset();
    }
    view_.SetPreviewText("");
    return;
  }
  view_.SetPreviewText("Reading " + mailtext::JobTextUtf8(path) + " ...");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slot_ = Job{requested_, path};
  }
  if (!thread_.joinable()) thread_ = std::thread(&PreviewState::Run, this, weak_from_this());
  wake_.notify_one();
}

void PreviewState::Forget() {
  path_.clear();
  ++requested_;
  std::lock_guard<std::mutex> lock(mutex_);
  slot_.reset();
}

void PreviewState::Deliver(std::uint64_t number, const std::string& text) {
  if (number != requested_ || !shown) return;
  view_.SetPreviewText(text);
}

// The thread: takes the newest request, reads, hands the text back. Only
// the slot and the stop flag are shared; the result reaches the state on
// the GUI thread, through a weak_ptr.
void PreviewState::Run(std::weak_ptr<PreviewState> self) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || slot_.has_value(); });
      if (stop_) return;
      job = std::move(*slot_);
      slot_.reset();
    }
    std::string text = queue::ReadJobPreview(files_, job.path);
    view_.PostToGuiThread([self, number = job.number, text = std::move(text)] {
      if (const std::shared_ptr<PreviewState> state = self.lock()) state->Deliver(number, text);
    });
  }
}

// ---- The form's handlers ----

void SorvaneForm::MnuPOPBPreview_Click() {
  if (!preview_) preview_ = std::make_shared<PreviewState>(view_, files_);
  PreviewState& preview = *preview_;
  preview.shown = !preview.shown;
  if (preview.shown) CloseStory();  // the story gives up its place
  view_.ShowPreview(preview.shown);
  view_.SetMenuItemChecked("MnuPOPBPreview", preview.shown);
  Form_Resize();  // the pane takes its place, the grid what is left
  if (preview.shown) {
    PreviewCurrentRow();
  } else {
    preview.Forget();
  }
}

// The data file of the current row's job, at the path the scan read it
// from; the header row, an empty grid and the placeholder (no job) show
// nothing.
void SorvaneForm::PreviewCurrentRow() {
  if (!preview_ || !preview_->shown) return;
  const int row = MSFlexGrid1.Row();
  std::string path;
  if (row >= MSFlexGrid1.FixedRows() && row < MSFlexGrid1.Rows()) {
    if (const StoredJob* job = Jobs().OfRow(MSFlexGrid1, row)) path = job->info.Path;
  }
  preview_->Request(path);
}

}  // namespace sorvane::form
