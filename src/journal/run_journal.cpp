#include "journal/run_journal.h"

#include <utility>

#include "platform/ascii.h"
#include "platform/user_state.h"

namespace sorvane::journal {

RunJournal::RunJournal(JournalWriter* writer, std::string program, std::string action,
                       std::string folder)
    : writer_(writer) {
  base_.run = NewRunId();
  base_.user = platform::UserName();
  base_.machine = platform::MachineName();
  base_.program = std::move(program);
  base_.action = std::move(action);
  base_.folder = std::move(folder);
}

bool RunJournal::Begin(const std::string& job, std::vector<JournalFile> planned,
                       std::string& why) {
  if (writer_ == nullptr) return true;
  plannedJob_ = job;
  planned_ = planned;
  return Record(job, std::move(planned), "started", why);
}

void RunJournal::TakePlannedFacts(const std::string& job, std::vector<JournalFile>& files) const {
  if (job != plannedJob_) return;
  for (JournalFile& f : files) {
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
  JournalEntry entry = base_;
  entry.time = JournalTimeNow();
  entry.job = job;
  entry.files = std::move(files);
  entry.outcome = outcome;
  entry.undoes = undoes;
  return writer_->Write(entry, why);
}

}  // namespace sorvane::journal
