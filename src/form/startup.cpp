// Start-up, the folder options, cmd_GO and the scan as the window runs it.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "form/control_inventory.h"
#include "form/site_warnings.h"
#include "form/job_store.h"
#include "form/remailer_settings.h"
#include "form/sorvane_form.h"

namespace sorvane::form {

namespace {

// Repaints of the growing grid during a scan, at most one per this period.
constexpr int kScanRepaintMs = 40;

// The caption of Option<group>(index); null when there is no such button.
const ControlSpec* OptionButton(int group, std::int16_t index) {
  const std::string_view array = OptionArray(group);
  if (array.empty()) return nullptr;
  return FindControl(array, index);
}

// Clears a flag when the scope ends, however it ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// What the window says of the servers whose queue folder a scan of "All"
// could not list; the grid holds the others' jobs.
std::string UnlistedMessage(const std::vector<ServerFolder>& unlisted) {
  std::string text = unlisted.size() == 1 ? "The queue folder of this server cannot be listed:"
                                          : "The queue folders of these servers cannot be listed:";
  for (const ServerFolder& f : unlisted) text += "\n" + f.host + " (" + f.folder + ")";
  text += "\n\nThe grid lists the jobs of the other servers.";
  return text;
}

}  // namespace

// The window's scan of `queueFolder` into its grid: events between files,
// the busy state, the counters, the selection counters, and the stop the
// window asks for. Laying out and repainting three text boxes per file would
// cost more than reading the file, so the boxes follow the counts at the
// pace of the grid's repaints; the reset to "0" and the final counts are
// shown at once.
class ScanProgress : public form::QueueGridScan {
 public:
  ScanProgress(SorvaneForm& form, std::vector<ServerFolder> folders)
      : QueueGridScan(form.MSFlexGrid1, std::move(folders)), form_(form) {
    KeepJobsIn(&form.Jobs());
    ShowHeaderCellsAs(form.ShownHeaderCells());
  }

  void ProcessPendingEvents() override { form_.view_.ProcessPendingEvents(); }
  void BeginBusy() override { form_.view_.SetBusy(true); }
  void EndBusy() override {
    ShowCounters();
    form_.view_.SetBusy(false);
  }
  void SetCounterTexts(const std::string& info1, const std::string& info2,
                       const std::string& info3) override {
    pending_[0] = info1;
    pending_[1] = info2;
    pending_[2] = info3;
    if (everShown_ && Clock::now() - shownAt_ < std::chrono::milliseconds(kScanRepaintMs))
      return;
    ShowCounters();
  }
  void SelChange() override {
    form_.ApplyColumnWidths();  // LoadQueue has just run SetupGrid
    form_.MSFlexGrid1_SelChange();
  }
  bool StopRequested() override { return form_.stopRequested_; }
  // A slow share: the window repaints and sees a close while a file is read.
  void WhileWaiting() override { form_.view_.ProcessPendingEvents(); }

 private:
  using Clock = std::chrono::steady_clock;

  // Sets only the texts that changed.
  void ShowCounters() {
    static constexpr TextBox kBoxes[3] = {TextBox::txt_Info1, TextBox::txt_Info2,
                                          TextBox::txt_Info3};
    for (int i = 0; i < 3; ++i) {
      if (everShown_ && pending_[i] == shown_[i]) continue;
      shown_[i] = pending_[i];
      form_.view_.SetText(kBoxes[i], shown_[i]);
    }
    everShown_ = true;
    shownAt_ = Clock::now();
  }

  SorvaneForm& form_;
  std::string pending_[3];
  std::string shown_[3];
  bool everShown_ = false;
  Clock::time_point shownAt_{};
};

SorvaneForm::SorvaneForm(FormView& view, platform::FileServices& files,
                         platform::Launcher& launcher)
    : jobs_(std::make_shared<JobStore>()), view_(view), files_(files), launcher_(launcher) {
  MSFlexGrid1.SetCols(form::kQueueGridCols);
  MSFlexGrid1.SetToolTipText(form::kGridToolTip);
}

// ---- Start-up ------------------------------------------------------------------

bool SorvaneForm::Form_Load() {
  view_.CentreOnScreen();
  view_.SetCaption(kApplicationTitle);
  if (!view_.ClaimSingleInstance()) {
    view_.PreviousInstanceActivate();
    return false;
  }
  RestoreWindowState();
  Option1_Click(1);
  Option2_Click(1);
  Option3_Click(1);
  view_.Show();
  ShowSiteSettingsWarnings(view_);
  LoadQueue();
  FormLoaded = true;
  RestorePanes();  // Watch too: as saved, else as set
  return true;
}

// ---- Folder options --------------------------------------------------------------

void SorvaneForm::Option1_Click(std::int16_t Index) {
  const ControlSpec* option = OptionButton(1, Index);
  if (option == nullptr) return;
  if (scanning_) return ShowSelectedOptions();
  view_.SetOptionChecked(1, Index);
  selected1_ = Index;
  // "All" follows the remailers' own buttons; a lone button is a root.
  AllServers = Index > 1 && option->caption == kAllServersCaption;
  RootFolder = AllServers ? std::string() : std::string(option->caption);
  FolderChanged();
}

void SorvaneForm::Option2_Click(std::int16_t Index) {
  const ControlSpec* option = OptionButton(2, Index);
  if (option == nullptr) return;
  if (scanning_) return ShowSelectedOptions();
  view_.SetOptionChecked(2, Index);
  selected2_ = Index;
  // A new queue subfolder always starts without a special subfolder.
  view_.SetOptionChecked(3, 1);
  selected3_ = 1;
  SpecialSubfolder.clear();
  QueueSubfolder = option->caption;
  FolderChanged();
}

void SorvaneForm::Option3_Click(std::int16_t Index) {
  const ControlSpec* option = OptionButton(3, Index);
  if (option == nullptr) return;
  if (scanning_) return ShowSelectedOptions();
  view_.SetOptionChecked(3, Index);
  selected3_ = Index;
  SpecialSubfolder = option->caption;
  FolderChanged();
}

void SorvaneForm::FolderChanged() {
  QueueFolder = AllServers ? std::string() : RootFolder + QueueSubfolder + SpecialSubfolder;
  if (FormLoaded) LoadQueue();
}

std::vector<ServerFolder> SorvaneForm::ListedFolders() const {
  const std::vector<RemailerPair> pairs = SiteRemailers();
  if (!AllServers) {
    std::string host;
    for (const RemailerPair& pair : pairs)
      if (pair.root == RootFolder) host = pair.host;
    return {ServerFolder{RootFolder, host, QueueFolder}};
  }
  std::vector<ServerFolder> folders;
  for (const RemailerPair& pair : pairs)
    folders.push_back({pair.root, pair.host, pair.root + QueueSubfolder + SpecialSubfolder});
  return folders;
}

// A click that reached an option during a scan has already checked its
// button; the grid still shows the folder the scan lists, so the buttons go
// back to that folder's options.
void SorvaneForm::ShowSelectedOptions() {
  const std::int16_t selected[3] = {selected1_, selected2_, selected3_};
  for (int group = 1; group <= 3; ++group) {
    if (selected[group - 1] != 0) view_.SetOptionChecked(group, selected[group - 1]);
  }
}

void SorvaneForm::cmd_GO_Click() { LoadQueue(); }

bool SorvaneForm::QueryUnload() {
  if (!scanning_) return true;
  stopRequested_ = true;
  closeRequested_ = true;
  return false;
}

// ---- Scan --------------------------------------------------------------------------

void SorvaneForm::LoadQueue() {
  if (scanning_) return;  // scans never nest: a request during one is dropped
  {
    FlagScope scanning(scanning_);
    Scan();
  }
  CloseIfAsked();
}

void SorvaneForm::Scan() {
  stopRequested_ = false;
  view_.SetGridRepaintPace(kScanRepaintMs);
  // The folders are copied: the scan lists the same folders from start to end.
  ScanProgress progress(*this, ListedFolders());
  KeepColumnWidths();
  form::LoadQueue(progress, WidthUnit(), files_);
  FitNumberColumn();  // the rows are counted now
  ReapplyFind();  // a new scan with the find bar open shows the found jobs
  view_.SetGridRepaintPace(0);
  RefreshShape();
  if (AllServers && !progress.Unlisted().empty())
    view_.ShowMessage(UnlistedMessage(progress.Unlisted()));
}

// The scan a close request stopped has returned: the window closes now.
void SorvaneForm::CloseIfAsked() {
  if (!closeRequested_) return;
  closeRequested_ = false;
  view_.Close();
}

void SorvaneForm::SetupGrid() {
  KeepColumnWidths();
  form::SetupGrid(MSFlexGrid1, WidthUnit());
  ApplyColumnWidths();
  MSFlexGrid1_SelChange();
}

void SorvaneForm::MSFlexGrid1_SelChange() {
  const auto [rows, cols] = form::SelectionCounterTexts(MSFlexGrid1);
  view_.SetText(TextBox::txt_NbSelV, rows);
  view_.SetText(TextBox::txt_NbSelH, cols);
  PreviewCurrentRow();
  StoryCurrentRow();
}

int SorvaneForm::WidthUnit() {
  return form::WidthUnit(grid::kGridFontPoints, view_.TwipsPerPixel());
}

}  // namespace sorvane::form
