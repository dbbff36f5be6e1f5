/*
 * Plans an undo from the journal's lines and carries it out one job at a time. PlanUndo either
 * plans the run it is given, through PlanRun, or, through PlanLast, plans each candidate run from
 * newest to oldest and takes the first one with jobs still to undo. PlanRun picks the run's lines
 * with LinesOfRun and keeps only those that agree with the first line. It drops jobs that an
 * earlier undo of the same run already settled. UndoRun then works through plan.entries in order,
 * recording each outcome in its UndoTally and stopping the run at the first job whose journalling
 * did not touch it.
 */
#include "actions/undo_run.h"

#include <algorithm>
#include <map>
#include <utility>

namespace sorvane::actions {
namespace {

using journal::JournalEntry;
using Seal = JournalEntry::Seal;

// An undo's outcome after which the job needs nothing more.
bool Settles(const std::string& outcome) {
  // "refused" and "failed" do not settle a job, so the next undo of the run plans that job again.
  return outcome == "moved back" || outcome == "gone" || outcome == "changed since";
}

// A run with any proven line counts only its proven lines; a run without one counts every line
// that is not forged, unsealed lines included.
bool Trusted(const JournalEntry& e, bool provenOnly) {
  return provenOnly ? e.seal == Seal::kProven : e.seal != Seal::kForged;
}

// The lines of `run` the plan may use, in journal order; `proven` tells
// whether they are proven ones.
std::vector<const JournalEntry*> LinesOfRun(const std::vector<JournalEntry>& journal,
                                            const std::string& run, bool& proven) {
  // The first pass decides whether the run has a proven line, and that decides which rule the
  // second pass applies. Lines with action "undo" are skipped because they belong to undos and are
  // matched later by their `undoes` field.
  proven = false;
  for (const JournalEntry& e : journal)
    if (e.run == run && e.action != "undo" && e.seal == Seal::kProven) proven = true;
  std::vector<const JournalEntry*> lines;
  for (const JournalEntry& e : journal)
    if (e.run == run && e.action != "undo" && Trusted(e, proven)) lines.push_back(&e);
  return lines;
}

void Warn(UndoPlan& plan, std::string text) { plan.warnings.push_back(std::move(text)); }

// The plan of `run` as the journal has it.
UndoPlan PlanRun(const std::vector<JournalEntry>& journal, const std::string& run,
                 const UndoRequest& request) {
  UndoPlan plan;
  bool proven = false;
  const std::vector<const JournalEntry*> lines = LinesOfRun(journal, run, proven);
  // plan.run stays "", so UndoTargetLine shows nothing for this plan.
  if (lines.empty()) {
    plan.problem = "no run " + run + " in the journal";
    return plan;
  }
  // These are the run's lines that Trusted rejects: with a proven line, the unsealed and forged
  // ones; without one, only the forged ones.
  std::size_t sealedOthers = 0;
  for (const JournalEntry& e : journal)
    if (e.run == run && e.action != "undo" && !Trusted(e, proven)) ++sealedOthers;
  if (sealedOthers > 0)
    Warn(plan, std::to_string(sealedOthers) + " line(s) of run " + run +
                   (proven ? " not sealed with your journal key" : " sealed with another key") +
                   " left out");
  if (!proven)
    Warn(plan, request.key.empty()
                   ? "no journal key: run " + run + " is undone by its name only"
                   : "run " + run + " is not sealed with your journal key: undone by its name only");
  // The journal is in time order, so the run's earliest counted line sets its action, folder,
  // time, user and machine.
  const JournalEntry& first = *lines.front();
  plan.run = run;
  plan.action = first.action;
  plan.folder = first.folder;
  plan.time = first.time;
  plan.user = first.user;
  plan.machine = first.machine;
  plan.scope = actions::UndoScopeOf(first.folder, request.recycleRoot, run);
  std::vector<JournalEntry> agreeing;
  for (const JournalEntry* e : lines) {
    if (e->folder == first.folder && e->user == first.user && e->machine == first.machine) {
      agreeing.push_back(*e);
      continue;
    }
    Warn(plan, "a line of run " + run + " for job " + e->job + " names another folder, user or "
               "machine than the run's first line: left out");
  }
  const std::vector<JournalEntry> undoable = actions::UndoableEntries(agreeing, run);
  // jobs counts every undoable entry, including those settled below.
  plan.jobs = undoable.size();
  // The last outcome of each job in the undos of this run.
  std::map<std::string, std::string> undone;
  std::string lastUndo;
  // Later lines overwrite earlier ones, so each job keeps its newest outcome. Example: if job A
  // has "failed" and then "moved back", A ends at "moved back", which settles it and leaves A out
  // of the plan.
  for (const JournalEntry& e : journal) {
    if (e.action != "undo" || e.undoes != run || !Trusted(e, proven)) continue;
    undone[e.job] = e.outcome;
    lastUndo = e.run;
  }
  for (const JournalEntry& e : undoable) {
    const auto it = undone.find(e.job);
    if (it == undone.end() || !Settles(it->second)) plan.entries.push_back(e);
  }
  if (plan.jobs == 0) plan.problem = "run " + run + " holds nothing to undo";
  else if (plan.entries.empty()) plan.undoneBy = lastUndo;
  return plan;
}

// The runs with a line that counts for `last`, newest line first.
std::vector<std::string> CandidateRuns(const std::vector<JournalEntry>& journal,
                                       const UndoRequest& request) {
  // Times are compared as text, so the fixed-width journal times order chronologically; a new
  // entry starts at "" and any time beats it.
  std::map<std::string, std::string> newest;  // run -> its newest time
  for (const JournalEntry& e : journal) {
    if (e.action == "undo" || e.run.empty() || e.user != request.user ||
        e.machine != request.machine)
      continue;
    // With a key, only proven lines count; without a key, every line that is not forged counts.
    if (request.key.empty() ? e.seal == Seal::kForged : e.seal != Seal::kProven) continue;
    std::string& time = newest[e.run];
    time = std::max(time, e.time);
  }
  std::vector<std::pair<std::string, std::string>> byTime;
  for (const auto& [run, time] : newest) byTime.emplace_back(time, run);
  // Sorting the (time, run) pairs in reverse puts the newest first; runs with equal times come in
  // descending name order.
  std::sort(byTime.rbegin(), byTime.rend());
  std::vector<std::string> runs;
  for (const auto& [time, run] : byTime) runs.push_back(run);
  return runs;
}

UndoPlan PlanLast(const std::vector<JournalEntry>& journal, const UndoRequest& request) {
  for (const std::string& run : CandidateRuns(journal, request)) {
    UndoPlan plan = PlanRun(journal, run, request);
    // Skips runs whose jobs are all settled or that hold nothing to undo.
    if (plan.entries.empty()) continue;
    if (request.key.empty())
      plan.warnings.insert(plan.warnings.begin(),
                           "no journal key: the last run is picked by the user's and machine's "
                           "names only");
    return plan;
  }
  UndoPlan none;
  none.problem = "no run of " + request.user + " on " + request.machine +
                 (request.key.empty() ? "" : " sealed with your journal key") +
                 " left to undo in the journal";
  return none;
}

}  // namespace

std::string UndoPlan::Description() const {
  return "run " + run + ": " + action + " of " + std::to_string(jobs) +
         (jobs == 1 ? " job" : " jobs") + " in " + folder + " at " + time + " by " + user +
         " on " + machine;
}

UndoPlan PlanUndo(const std::vector<JournalEntry>& journal, const UndoRequest& request) {
  if (request.last) return PlanLast(journal, request);
  return PlanRun(journal, request.run, request);
}

void UndoTally::Add(const std::string& job, const actions::UndoOutcome& outcome) {
  switch (outcome.status) {
    // Moved-back jobs return early, so only the other outcomes are listed in notMovedBack.
    case actions::UndoStatus::kMovedBack: ++movedBack; return;
    case actions::UndoStatus::kGone: ++gone; break;
    case actions::UndoStatus::kChangedSince: ++changed; break;
    case actions::UndoStatus::kRefused: ++refused; break;
    case actions::UndoStatus::kFailed: ++failed; break;
  }
  notMovedBack.push_back(job + ": " + outcome.text);
}

UndoRun::UndoRun(const UndoPlan& plan, JobJournal& journal, platform::FileServices& fs,
                 queue::RunMode mode)
    : plan_(plan), journal_(journal), fs_(fs), mode_(mode) {}

UndoStep UndoRun::Next() {
  UndoStep step;
  // When Done, the step has no entry and touched stays false.
  if (Done()) return step;
  // next_ advances before the undo, so a later call never repeats this entry.
  const JournalEntry& entry = plan_.entries[next_++];
  step.entry = &entry;
  // The second lambda performs the undo, adds its outcome to the tally, and returns the outcome
  // record, which names plan_.run as the run undone.
  const JournalledJob job = RunJournalled(
      &journal_, entry.job, [&] { return actions::PlannedUndoFiles(entry); },
      [&] {
        // A default-constructed scope has no queue folder, so every job of a plan without a scope
        // is refused.
        const actions::UndoScope none;  // no queue folder: every path is outside
        step.outcome =
            actions::UndoEntryWithin(entry, plan_.scope ? *plan_.scope : none, fs_, mode_);
        tally_.Add(entry.job, step.outcome);
        return JournalRecord{step.outcome.files, actions::OutcomeOfUndo(step.outcome), plan_.run};
      });
  step.touched = job.touched;
  step.fault = job.fault;
  // Pushing next_ to the end makes Done() true, and the remaining entries are left alone.
  if (!job.touched) next_ = plan_.entries.size();  // the run stops
  return step;
}

}  // namespace sorvane::actions
