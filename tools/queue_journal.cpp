/*
 * Opens the journal of one sorvane-queue run and turns its write faults into messages on stderr.
 * The constructor opens the writer unless the run is a dry run. On every path it then makes the
 * RunJournal, with a null writer when nothing was opened, so RunId always works. Only an opened
 * writer gets a JobJournal over that RunJournal. After that, Report and Warn decide from the
 * journal's need whether a job's fault stops the run or brings one warning.
 */
#include "tools/queue_journal.h"

#include <cstdio>

#include "platform/paths.h"
#include "platform/user_state.h"

namespace sorvane::tools {
namespace {

constexpr char kProgram[] = "sorvane-queue";

// The writer opened on the journal folder, or null with `why`.
journal::JournalWriter* OpenWriter(journal::JournalWriter& writer, std::string& why) {
  const std::string folder = journal::JournalFolder();
  if (folder.empty()) {
    why = "no journal folder is known (no [Journal] Folder setting, no home folder)";
    return nullptr;
  }
  return writer.Open(folder, platform::MachineName(), why) ? &writer : nullptr;
}

}  // namespace

QueueRunJournal::QueueRunJournal(const std::string& action, const std::string& folder,
                                 actions::JournalNeed need, queue::RunMode mode)
    : need_(need) {
  std::string why;
  journal::JournalWriter* writer =
      mode == queue::RunMode::kDryRun ? nullptr : OpenWriter(writer_, why);
  run_.emplace(writer, kProgram, action, folder);
  if (mode == queue::RunMode::kDryRun) return;
  if (writer != nullptr) {
    jobs_ = actions::JobJournal(&*run_, need);
    // The native path: a script reads the journal with the system's tools.
    std::fprintf(stderr, "%s: run %s, journal %s\n", kProgram, run_->RunId().c_str(),
                 platform::NativePath(writer_.Path()).c_str());
    return;
  }
  if (need == actions::JournalNeed::kOptional) {
    Warn(why);
    return;
  }
  std::fprintf(stderr, "%s: the journal cannot be written: %s; stopped before the first job\n",
               kProgram, why.c_str());
  ready_ = false;
}

void QueueRunJournal::Warn(const std::string& why) {
  if (warned_) return;
  warned_ = true;
  std::fprintf(stderr, "%s: the journal cannot be written: %s; going on without it\n", kProgram,
               why.c_str());
}

bool QueueRunJournal::Report(const std::string& fault) {
  // An empty fault means the job's line was written; nothing is said and the run goes on.
  if (fault.empty()) return false;
  if (need_ == actions::JournalNeed::kOptional) {
    Warn(fault);
    return false;
  }
  std::fprintf(stderr, "%s: the journal cannot be written: %s; stopped before the next job\n",
               kProgram, fault.c_str());
  return true;
}

}  // namespace sorvane::tools
