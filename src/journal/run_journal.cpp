/*
 * Builds one command's journal lines: the constructor fixes the run id, user, machine, program,
 * action and folder, Begin writes a job's "started" line and remembers its planned files, and
 * Record writes each later line after filling missing sizes and last writes from that plan. With
 * no writer both answer true at once and nothing is remembered.
 */
#include "journal/run_journal.h"

#include <utility>

#include "platform/ascii.h"
#include "platform/user_state.h"

namespace sorvane::journal {

namespace {

// The fields every line of a run shares.
JournalEntry RunFields(std::string program, std::string action, std::string folder) {
  JournalEntry base;
  base.run = NewRunId();
  base.user = platform::UserName();
  base.machine = platform::MachineName();
  base.program = std::move(program);
  base.action = std::move(action);
  base.folder = std::move(folder);
  return base;
}

}  // namespace

RunJournal::RunJournal(JournalWriter* writer, std::string program, std::string action,
                       std::string folder)
    : writer_(writer),
      base_(RunFields(std::move(program), std::move(action), std::move(folder))),
      lines_(base_) {}

bool RunJournal::Begin(const std::string& job, std::vector<JournalFile> planned,
                       std::string& why) {
  if (writer_ == nullptr) return true;
  plannedJob_ = job;
  // Copied because `planned` is moved into Record next.
  planned_ = planned;
  return Record(job, std::move(planned), "started", why);
}

void RunJournal::TakePlannedFacts(const std::string& job, std::vector<JournalFile>& files) const {
  if (job != plannedJob_) return;
  for (JournalFile& f : files) {
    // Only a file with a `to` and no known size takes facts; the first planned file with the same
    // `from` gives them, and a job other than the last Begin's takes none.
    if (f.size >= 0 || f.to.empty()) continue;
    for (const JournalFile& p : planned_) {
      if (p.from != f.from) continue;
      f.size = p.size;
      f.lastWrite = p.lastWrite;
      break;
    }
  }
}

bool RunJournal::Record(const std::string& job, std::vector<JournalFile> files,
                        const std::string& outcome, std::string& why, const std::string& undoes) {
  if (writer_ == nullptr) return true;
  TakePlannedFacts(job, files);
  // One time string goes both into the line and to WriteLine.
  const std::string time = JournalTimeNow();
  lines_.Build(time, job, files, outcome, undoes, line_);
  return writer_->WriteLine(time, line_, why);
}

}  // namespace sorvane::journal
