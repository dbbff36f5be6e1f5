// Watch (F9): rows come and go with the jobs of the queue folder. Each tick
// asks the folder watch first; only when the folder may have changed is it
// listed (once), and only the jobs no row holds are read. The tick runs on
// the GUI thread, between scans: the listing and the reads of new jobs
// hold the window for their time.
#include "form/watch.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "form/keep_selection.h"
#include "form/sorvane_form.h"
#include "form/watch_settings.h"
#include "platform/rtrim_null.h"
#include "queue/messages_q.h"
#include "scan/queue_rows.h"

namespace sorvane::form {

namespace {

constexpr std::string_view kWatchItem = "MnuPOPBWatch";

// What reading a listed entry that no row holds found.
enum class Arrival {
  kNone,   // gone since the listing, or no job (a folder)
  kEmpty,  // a data file of length 0: counted, never a row
  kJob,    // a row: read, or by its name alone when it could not be read
};

// Reads the entry `name` of `folder` as the scan reads one: the open gives
// the length, an empty file is only counted, a file that cannot be read is
// a job known by its name alone (`job` then holds its Path only). Unlike
// the scan, a file gone since the listing is no row: it has left.
Arrival ReadArrival(const std::string& name, const std::string& folder, platform::FileServices& fs,
                    queue::JobScratch& scratch, queue::QueueJobInfo& job) {
  job.Path.assign(folder).append(1, '\\').append(name);
  queue::ResetAllButPath(job);
  platform::OpenedFile data =
      fs.OpenForReading(job.Path, platform::ReadCheck::kSizeAndKind, &scratch.files);
  if (data.state == platform::OpenedFile::State::kAbsent) {
    // A hidden file is a job that reads as absent, as in the scan.
    platform::PathFacts facts;
    if (!fs.StatPath(job.Path, facts) || facts.folder) return Arrival::kNone;
    return facts.size == 0 ? Arrival::kEmpty : Arrival::kJob;
  }
  if (data.size == 0) return Arrival::kEmpty;
  // An unreadable job keeps its ReadError: its row is the one a scan makes.
  queue::ReadOpenedQueueJob(job, data, fs, scratch);
  return Arrival::kJob;
}

// The texts of txt_Info1..3 as a scan of the same jobs ends with them.
scan::ScanCounters CountersOf(const grid::FlexGridModel& grid, const JobStore& store,
                              std::int64_t empty) {
  std::int64_t jobs = 0, bytes = 0;
  grid.ForEachRow([&](const std::vector<std::string>&, std::int64_t data, bool) {
    const StoredJob* job = store.Find(data);
    if (job == nullptr) return;  // the placeholder
    ++jobs;
    bytes += static_cast<std::int64_t>(job->info.Size);
  });
  scan::ScanCounters counters;
  // The scan's own formatting: the last job and the last empty file counted.
  if (jobs > 0) {
    counters.jobs = jobs - 1;
    counters.bytes = bytes;
    counters.CountJob(0);
  }
  if (empty > 0) {
    counters.empty = empty - 1;
    counters.CountEmpty();
  }
  return counters;
}

// True when `path` is a file directly in `folder`.
bool IsInFolder(std::string_view path, std::string_view folder) {
  if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder) return false;
  return path[folder.size()] == '\\' &&
         path.find('\\', folder.size() + 1) == std::string_view::npos;
}

// The shown row of job `id`; -1 when none is.
int ShownRowOf(const grid::FlexGridModel& grid, JobStore::Id id) {
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
    if (grid.RowData(r) == id) return r;
  return -1;
}

}  // namespace

WatchDelta CompareWithGrid(const grid::FlexGridModel& grid, const JobStore& jobs,
                           const std::vector<platform::DirEntry>& listed, std::string_view folder) {
  WatchDelta delta;
  std::unordered_set<std::string> names;
  names.reserve(listed.size());
  std::vector<std::pair<std::string, const platform::DirEntry*>> entries;
  entries.reserve(listed.size());
  for (const platform::DirEntry& e : listed) {
    if (e.kind == platform::EntryKind::kFolder) continue;
    std::string name = RTrimNull(e.name);
    if (name.empty()) continue;
    names.insert(name);
    entries.emplace_back(std::move(name), &e);
  }
  std::unordered_set<std::string_view> held;
  grid.ForEachRow([&](const std::vector<std::string>& cells, std::int64_t data, bool) {
    const StoredJob* job = jobs.Find(data);
    if (job == nullptr) return;  // the placeholder of an empty grid
    std::int64_t number = 0;
    const std::string& n = cells[QueueCol::kNumber];
    std::from_chars(n.data(), n.data() + n.size(), number);
    if (number > delta.highestNumber) delta.highestNumber = number;
    if (!folder.empty() && !IsInFolder(job->info.Path, folder)) return;  // another server's
    held.insert(job->file);
    if (names.count(job->file) == 0) delta.left.insert(data);
  });
  for (const auto& [name, entry] : entries)
    if (held.count(name) == 0) delta.arrived.push_back(entry);
  return delta;
}

bool SorvaneForm::Watching() const { return watch_ && watch_->on; }

void SorvaneForm::MnuPOPBWatch_Click() {
  if (!watch_) watch_ = std::make_shared<WatchState>();
  WatchState& w = *watch_;
  w.on = !w.on;
  // Off drops the watch; on starts from a listing at the first tick.
  w.folders.clear();
  if (!w.on) ForgetAlerts();
  view_.SetMenuItemChecked(kWatchItem, w.on);
  view_.SetWatchTimer(w.on ? SiteWatchSettings().seconds * 1000 : 0);
}

void SorvaneForm::StartWatchFromSettings() {
  if (SiteWatchSettings().on && !Watching()) MnuPOPBWatch_Click();
}

void SorvaneForm::tmr_Watch_Timer() {
  if (!Watching() || scanning_) return;
  // The alerts are judged as the tick ends, whichever way it ends.
  struct JudgeAtEnd {
    SorvaneForm& form;
    ~JudgeAtEnd() { form.JudgeAlerts(); }
  } const judge{*this};
  WatchState& w = *watch_;
  const std::vector<ServerFolder> folders = ListedFolders();
  bool same = w.folders.size() == folders.size();
  for (std::size_t i = 0; same && i < folders.size(); ++i) same = w.folders[i].where == folders[i];
  if (!same) {
    w.folders.clear();
    for (const ServerFolder& where : folders)
      w.folders.push_back(WatchedFolder{where, platform::FolderWatch::Open(where.folder), false});
  }
  bool listedAny = false;
  std::int64_t empty = 0;
  for (WatchedFolder& f : w.folders) {
    // Asked every tick, so that the notifications taken are those before
    // the listing: a change during it makes the next tick list again.
    const bool changed = f.watch->Changed();
    if (!changed && !f.listAgain) continue;
    std::vector<platform::DirEntry> listed;
    // A folder that cannot be listed now (a share gone for a moment) leaves
    // its rows as they are: no job is known to have left.
    f.listAgain = !files_.List(f.where.folder, queue::kDataFilePattern, listed);
    if (f.listAgain) continue;
    ApplyWatchListing(f.where, listed, empty);
    listedAny = true;
  }
  if (listedAny) ShowWatchCounters(empty);
}

void SorvaneForm::ApplyWatchListing(const ServerFolder& where,
                                    const std::vector<platform::DirEntry>& listed,
                                    std::int64_t& empty) {
  grid::FlexGridModel& grid = MSFlexGrid1;
  // A lone folder's rows are all of it, whatever their paths say.
  const std::string_view folder = AllServers ? std::string_view(where.folder) : std::string_view();
  WatchDelta delta = CompareWithGrid(grid, Jobs(), listed, folder);

  // Read only the jobs no row holds; empty data files are among them.
  std::vector<WatchRow> rows;
  queue::JobScratch scratch;
  queue::QueueJobInfo job;
  scan::QueueRowTexts texts;
  for (const platform::DirEntry* entry : delta.arrived) {
    const std::string name = RTrimNull(entry->name);
    switch (ReadArrival(name, where.folder, files_, scratch, job)) {
      case Arrival::kNone: continue;
      case Arrival::kEmpty: ++empty; continue;
      case Arrival::kJob: break;
    }
    scan::FillQueueRow(job, name, ++delta.highestNumber, texts, ShownHeaderCells());
    std::vector<std::string> cells(std::make_move_iterator(texts.begin()),
                                   std::make_move_iterator(texts.end()));
    if (grid.Cols() > kServerCol) cells.push_back(where.host);
    rows.push_back(WatchRow{std::move(cells), Jobs().Add(job, name, where.host, where.root)});
  }

  if (!rows.empty() || !delta.left.empty()) ChangeWatchedRows(delta, rows);
}

void SorvaneForm::ShowWatchCounters(std::int64_t empty) {
  const scan::ScanCounters counters = CountersOf(MSFlexGrid1, Jobs(), empty);
  // With the find bar open, txt_Info1 counts the jobs found (ReapplyFind).
  if (!FindBarOpen()) view_.SetText(TextBox::txt_Info1, counters.info1);
  view_.SetText(TextBox::txt_Info2, counters.info2);
  view_.SetText(TextBox::txt_Info3, counters.info3);
}

void SorvaneForm::ChangeWatchedRows(const WatchDelta& delta, std::vector<WatchRow>& arrived) {
  grid::FlexGridModel& grid = MSFlexGrid1;
  const std::unordered_set<JobStore::Id>& left = delta.left;
  const KeptSelection kept = KeepSelection(grid);
  // The job at the top of the scrolled area goes back to the top; when it
  // left, the first job below it that stays.
  JobStore::Id topJob = JobStore::kNoJob;
  for (int r = std::max(view_.TopRow(), grid.FixedRows()); r < grid.Rows(); ++r) {
    if (left.count(grid.RowData(r)) != 0) continue;
    topJob = grid.RowData(r);
    break;
  }

  // Rows of jobs that left: the shown ones go at once; hidden ones are shown
  // for their removal, and the rows shown before are shown again after.
  bool hiddenLeft = false;
  if (!left.empty() && grid.HiddenRows() > 0) {
    grid.ForEachRow([&](const std::vector<std::string>&, std::int64_t data, bool shown) {
      if (!shown && left.count(data) != 0) hiddenLeft = true;
    });
  }
  std::unordered_set<JobStore::Id> shownBefore;
  if (hiddenLeft) {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) shownBefore.insert(grid.RowData(r));
    grid.ShowAllRows();
  }
  for (int r = grid.Rows() - 1; r >= grid.FixedRows() && !left.empty(); --r) {
    const JobStore::Id id = grid.RowData(r);
    if (left.count(id) == 0) continue;
    grid.RemoveItem(r);
    Jobs().Remove(id);
  }
  if (hiddenLeft) {
    grid.FilterRows([&](const std::vector<std::string>&, std::int64_t data) {
      return shownBefore.count(data) != 0;
    });
  }

  // An empty grid shows the scan's placeholder row; the first job replaces it.
  if (!arrived.empty() && grid.HiddenRows() == 0 && grid.Rows() == grid.FixedRows() + 1 &&
      Jobs().OfRow(grid, grid.FixedRows()) == nullptr)
    grid.RemoveItem(grid.FixedRows());
  // Merged in one pass: one by one, each insert would shift the rows below.
  std::vector<grid::FlexGridModel::NewRow> rows;
  rows.reserve(arrived.size());
  for (WatchRow& row : arrived) rows.push_back({std::move(row.cells), row.data});
  grid.InsertRowsSorted(std::move(rows));
  if (grid.Rows() == grid.FixedRows() && grid.HiddenRows() == 0)
    grid.AddItem(scan::PlaceholderNumber(1));

  // New rows obey an open find; the shape counts them.
  ReapplyFind();
  RefreshShape();
  RestoreSelection(grid, kept);
  const int top = topJob == JobStore::kNoJob ? -1 : ShownRowOf(grid, topJob);
  if (top >= 0) view_.SetTopRow(top);
  MSFlexGrid1_SelChange();
}

}  // namespace sorvane::form
