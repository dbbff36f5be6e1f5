// The find bar: Ctrl+F opens it, each change of its text shows the jobs
// that match, Esc closes it and shows every job. A command acts on the
// rows shown only: hidden rows are out of the grid's indexes.
#include "form/find_bar.h"

#include <chrono>
#include <memory>
#include <vector>

#include "form/keep_selection.h"
#include "form/sorvane_form.h"
#include "scan/number_format.h"

namespace sorvane::form {
namespace {

constexpr char kCountPattern[] = "# ##0";

// As the scan's counters: "# ##0", the place of the digit groups kept.
std::string Counter(std::int64_t value) { return scan::FormatNumber(value, kCountPattern); }

// The same without the blanks before the first digit, for the note.
std::string Count(std::int64_t value) {
  std::string text = scan::FormatNumber(value, kCountPattern);
  const std::size_t digits = text.find_first_not_of(' ');
  return digits == std::string::npos ? text : text.substr(digits);
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int DataRows(const grid::FlexGridModel& grid) { return grid.Rows() - grid.FixedRows(); }

}  // namespace

int ApplyFind(grid::FlexGridModel& grid, const JobStore& jobs, const batch::FindQuery& query,
              std::int64_t now, bool onlyShown) {
  const KeptSelection kept = KeepSelection(grid);
  std::vector<bool> wasShown;
  if (onlyShown) {
    wasShown.reserve(static_cast<std::size_t>(DataRows(grid) + grid.HiddenRows()));
    grid.ForEachRow([&](const std::vector<std::string>&, std::int64_t, bool shown) {
      wasShown.push_back(shown);
    });
  }
  std::size_t index = 0;
  const int shown = grid.FilterRows([&](const std::vector<std::string>& cells, std::int64_t data) {
    const std::size_t i = index++;
    if (onlyShown && (i >= wasShown.size() || !wasShown[i])) return false;
    const StoredJob* job = jobs.Find(data);
    // The scan's placeholder row names no job: it stays as it is.
    if (job == nullptr) return data == JobStore::kNoJob && cells.size() > 1 && cells[1].empty();
    return query.Matches(job->Found(), now);
  });
  RestoreSelection(grid, kept);
  return shown;
}

void ShowAllJobs(grid::FlexGridModel& grid) {
  if (grid.HiddenRows() == 0) return;
  const KeptSelection kept = KeepSelection(grid);
  grid.ShowAllRows();
  RestoreSelection(grid, kept);
}

std::string FindCountNote(int shown, int total) { return Count(shown) + " of " + Count(total); }

std::string FindErrorNote(const batch::FindParse& parse) {
  return "at " + std::to_string(parse.column) + ": " + parse.error;
}

// ---- The handlers -------------------------------------------------------------------

bool SorvaneForm::FindBarOpen() const { return find_ && find_->opened; }

void SorvaneForm::MnuPOPBFind_Click() {
  if (!find_) find_ = std::make_shared<FindState>();
  if (find_->opened) {
    view_.ShowFindBar(true);  // the focus back into the field
    return;
  }
  find_->opened = true;
  view_.ShowFindBar(true);
  Form_Resize();
  view_.SetFindNote(FindCountNote(DataRows(MSFlexGrid1), DataRows(MSFlexGrid1)), false);
}

void SorvaneForm::txt_Find_Change(const std::string& text) {
  if (!FindBarOpen()) return;
  FindState& find = *find_;
  find.text = text;
  batch::FindParse parse = batch::ParseFindQuery(text);
  if (!parse.query) {
    view_.SetFindNote(FindErrorNote(parse), true);
    return;
  }
  const batch::FindQuery& query = *parse.query;
  find.total = DataRows(MSFlexGrid1) + MSFlexGrid1.HiddenRows();
  if (query.Empty()) {
    ShowAllJobs(MSFlexGrid1);
    find.query.reset();
  } else {
    // A find that only narrows the one shown need test only the rows shown;
    // not when ages count, for jobs grow older between two key presses.
    const bool narrows = find.query && !query.HasAgeTerm() && !find.query->HasAgeTerm() &&
                         query.Narrows(*find.query);
    ApplyFind(MSFlexGrid1, Jobs(), query, Now(), narrows);
    find.query = std::move(parse.query);
  }
  ShowFindCounts();
}

void SorvaneForm::FindBar_Close() {
  if (!FindBarOpen()) return;
  FindState& find = *find_;
  find.opened = false;
  find.query.reset();
  find.text.clear();
  ShowAllJobs(MSFlexGrid1);
  view_.SetText(TextBox::txt_Info1, Counter(DataRows(MSFlexGrid1)));
  view_.SetFindText("");  // forwarded while closed: changes nothing
  view_.ShowFindBar(false);
  Form_Resize();
  MSFlexGrid1_SelChange();
}

void SorvaneForm::ReapplyFind() {
  if (!FindBarOpen() || !find_->query) return;
  ApplyFind(MSFlexGrid1, Jobs(), *find_->query, Now(), false);
  ShowFindCounts();
}

void SorvaneForm::ShowFindCounts() {
  FindState& find = *find_;
  find.shown = DataRows(MSFlexGrid1);
  find.total = find.shown + MSFlexGrid1.HiddenRows();
  view_.SetText(TextBox::txt_Info1, Counter(find.shown));
  view_.SetFindNote(FindCountNote(find.shown, find.total), false);
  MSFlexGrid1_SelChange();
}

}  // namespace sorvane::form
