// The alerts at each watch tick: the facts of every watched place (its
// oldest job from the grid's rows, its root's \Errors counted by one
// listing), judged by AlertRules; the view tells the user of each alert
// that came on and shows the line of those that hold.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "form/alert.h"
#include "form/job_store.h"
#include "form/queue_grid.h"
#include "form/sorvane_form.h"
#include "platform/folder_watch.h"
#include "queue/messages_q.h"

namespace sorvane::form {

namespace {

// The count of one \Errors folder, listed again only when its folder watch
// says it may have changed: a quiet folder costs no listing.
struct ErrorsCount {
  std::string folder;
  std::unique_ptr<platform::FolderWatch> watch;
  std::optional<std::int64_t> jobs;  // nullopt: the last listing failed
};

}  // namespace

struct AlertState {
  AlertRules rules{SiteAlertSettings(), SystemAlertClock()};
  std::string line;                 // as last shown
  std::vector<ErrorsCount> errors;  // of the places of the last tick
};

namespace {

// A folder watched: where its jobs are, where its root's \Errors is.
struct WatchedPlace {
  std::string queueFolder;
  std::string errorsFolder;
};

// The folder part of a job's path ("P:\Mercury\Queue" of "...\Queue\A.QDF").
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// The data files in `c.folder` now; nullopt when it cannot be listed.
std::optional<std::int64_t> CountJobs(ErrorsCount& c, platform::FileServices& files) {
  if (!c.watch) c.watch = platform::FolderWatch::Open(c.folder);
  // Asked every tick, so that a change during the listing lists again.
  if (!c.watch->Changed() && c.jobs) return c.jobs;
  std::vector<platform::DirEntry> listed;
  if (!files.List(c.folder, queue::kDataFilePattern, listed)) return c.jobs = std::nullopt;
  std::int64_t jobs = 0;
  for (const platform::DirEntry& e : listed) jobs += e.kind != platform::EntryKind::kFolder;
  return c.jobs = jobs;
}

// The count of `folder`, kept from `before` when it was counted there.
ErrorsCount& CountOf(const std::string& folder, std::vector<ErrorsCount>& before,
                     std::vector<ErrorsCount>& now) {
  for (ErrorsCount& c : before) {
    if (c.folder != folder || !c.watch) continue;
    now.push_back(std::move(c));
    return now.back();
  }
  now.push_back(ErrorsCount{folder, nullptr, std::nullopt});
  return now.back();
}

// The oldest job of each place's folder, over every row of `grid`, found
// or hidden. A lone folder's rows are all its own, whatever their paths say.
std::unordered_map<std::string_view, std::int64_t> OldestJobs(
    const grid::FlexGridModel& grid, const JobStore& jobs,
    const std::vector<WatchedPlace>& places) {
  const bool alone = places.size() == 1;
  std::unordered_map<std::string_view, std::int64_t> oldest;
  grid.ForEachRow([&](const std::vector<std::string>&, std::int64_t data, bool) {
    const StoredJob* job = jobs.Find(data);
    if (job == nullptr) return;
    const std::optional<std::int64_t> queued = job->Queued();
    if (!queued) return;
    auto [at, added] =
        oldest.try_emplace(alone ? places[0].queueFolder : FolderOf(job->info.Path), *queued);
    if (!added && *queued < at->second) at->second = *queued;
  });
  return oldest;
}

}  // namespace

AlertState& SorvaneForm::Alerts() {
  if (!alert_) alert_ = std::make_shared<AlertState>();
  return *alert_;
}

void SorvaneForm::SetAlertClock(const AlertClock& clock) {
  Alerts().rules = AlertRules(SiteAlertSettings(), clock);
}

void SorvaneForm::JudgeAlerts() {
  // One place per folder watched: every server's under "All".
  std::vector<WatchedPlace> places;
  for (const ServerFolder& f : ListedFolders())
    places.push_back({f.folder, f.root + QueueSubfolder + "\\Errors"});

  const std::unordered_map<std::string_view, std::int64_t> oldest =
      OldestJobs(MSFlexGrid1, Jobs(), places);

  AlertState& state = Alerts();
  std::vector<ErrorsCount> counts;
  counts.reserve(places.size());
  std::vector<PlaceFacts> facts;
  for (const WatchedPlace& place : places) {
    PlaceFacts f;
    f.place = place.queueFolder;
    if (auto at = oldest.find(place.queueFolder); at != oldest.end()) f.oldestQueued = at->second;
    f.errorJobs = CountJobs(CountOf(place.errorsFolder, state.errors, counts), files_);
    facts.push_back(std::move(f));
  }
  state.errors = std::move(counts);

  for (const AlertNotice& notice : state.rules.Judge(facts))
    view_.NotifyUser(notice.summary, notice.body);
  ShowAlertLine();
}

void SorvaneForm::ForgetAlerts() {
  if (!alert_) return;
  alert_->rules.Forget();
  alert_->errors.clear();
  ShowAlertLine();
}

void SorvaneForm::ShowAlertLine() {
  AlertState& state = Alerts();
  std::string line = state.rules.Line();
  if (line == state.line) return;
  state.line = std::move(line);
  view_.SetAlertLine(state.line);
}

}  // namespace sorvane::form
