/*
 * Sends a job's started and outcome lines to a RunJournal and turns a failed write into a
 * JournalStep. After an optional journal's first fault, journal_ is null and every later step
 * writes nothing.
 */
#include "actions/job_journal.h"

#include <utility>

namespace sorvane::actions {

JobJournal::JobJournal(journal::RunJournal* journal, JournalNeed need)
    : journal_(journal), need_(need) {
  // The run id is copied here so that RunId still answers after an optional journal is dropped.
  if (journal_ != nullptr) runId_ = journal_->RunId();
}

const std::string& JobJournal::RunId() const { return runId_; }

// Begin passes touched false and Record passes true. An optional journal answers true either way.
JournalStep JobJournal::Fault(std::string why, bool touched) {
  if (need_ == JournalNeed::kOptional) {
    journal_ = nullptr;
    return {true, std::move(why)};
  }
  return {touched, std::move(why)};
}

JournalStep JobJournal::Begin(const std::string& job, std::vector<journal::JournalFile> planned) {
  if (journal_ == nullptr) return {};
  std::string why;
  if (journal_->Begin(job, std::move(planned), why)) return {};
  return Fault(std::move(why), false);
}

JournalStep JobJournal::Record(const std::string& job, std::vector<journal::JournalFile> files,
                               const std::string& outcome, const std::string& undoes) {
  if (journal_ == nullptr) return {};
  std::string why;
  if (journal_->Record(job, std::move(files), outcome, why, undoes)) return {};
  return Fault(std::move(why), true);
}

}  // namespace sorvane::actions
