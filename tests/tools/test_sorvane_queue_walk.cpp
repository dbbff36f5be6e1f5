// How sorvane-queue walks a folder: a selection by name, size or age alone
// opens no data file and lists each folder a bounded number of times, and
// its report and journal are those of the walk that reads every job.
#include "tools/queue_walk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/job_actions.h"
#include "actions/job_journal.h"
#include "counting_files.h"
#include "journal/journal.h"
#include "journal/run_journal.h"
#include "queue_files.h"
#include "queue_journal_fixture.h"
#include "temp_drive.h"

namespace {

namespace ac = sorvane::actions;
namespace jr = sorvane::journal;
using support::QueueDrive;

// Acts on every job handed over, as sorvane-queue does: the facts the walk
// read go to the journal's plan.
class ActOnEach : public sorvane::scan::ScanSink {
 public:
  explicit ActOnEach(ac::ActionRun& run) : run_(run) {}
  void Job(const sorvane::queue::QueueJobInfo& job, std::string_view name) override {
    const ac::KnownFacts known =
        job.LastWriteKnown ? ac::KnownFacts{static_cast<std::int64_t>(job.Size), job.LastWrite}
                           : ac::KnownFacts{};
    if (run_.Act(std::string(name), job.QifName, known).status == ac::ActionStatus::kDone) ++done;
  }
  int done = 0;

 private:
  ac::ActionRun& run_;
};

struct Counts {
  std::size_t dataOpens = 0, mostControlOpens = 0, listings = 0;
  int done = 0;
};

// `jobs` jobs, each with its QIF file, written into `folder` (relative to
// the drive), then `action --all` over it, journal kept.
Counts RunAll(ac::JobAction action, const std::string& folder, const char* queueFolder,
              int jobs) {
  QueueDrive drive;
  support::TempDrive journalFolder('T');
  for (int i = 0; i < jobs; ++i) {
    const std::string base = "JB" + std::to_string(100000 + i);
    drive.Write(support::JobSpec{.base = base, .qif = base + ".QIF", .folder = folder});
    drive.Write(folder + "\\" + base + ".QIF", "qif");
  }
  jr::JournalWriter writer;
  std::string why;
  EXPECT_TRUE(writer.Open("T:\\journal", "test", why)) << why;
  jr::RunJournal journal(&writer, "test", std::string(ac::NameOf(action)), queueFolder);
  ac::JobJournal jobJournal(&journal, ac::JournalNeed::kRequired);
  const auto folders = ac::BrowsedFolders(queueFolder);
  EXPECT_TRUE(folders);
  support::CountingFiles fs;
  ac::ActionRun run(action, *folders, fs, sorvane::queue::RunMode::kChange, {&jobJournal, ""});
  ActOnEach sink(run);
  EXPECT_TRUE(sorvane::tools::WalkQueueFolder(queueFolder, {}, sink, fs).listed);
  return {fs.OpensEndingIn(".qdf"), fs.MostOpensOfOne(".qcf"), fs.listings.size(), sink.done};
}

TEST(QueueWalk, AllJobsOpenNoDataFileAndListNoMoreForMoreJobs) {
  struct Case {
    ac::JobAction action;
    std::string folder;
    const char* queueFolder;
    std::size_t controlOpens;  // of each job's control file
  };
  const Case cases[] = {
      {ac::JobAction::kHold, QueueDrive::Queue(), QueueDrive::kQueue, 0},
      {ac::JobAction::kError, QueueDrive::Queue(), QueueDrive::kQueue, 0},
      {ac::JobAction::kRelease, QueueDrive::Wait(), QueueDrive::kWait, 0},
      {ac::JobAction::kDelete, QueueDrive::Queue(), QueueDrive::kQueue, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ac::NameOf(c.action)));
    const Counts few = RunAll(c.action, c.folder, c.queueFolder, 3);
    const Counts many = RunAll(c.action, c.folder, c.queueFolder, 60);
    EXPECT_EQ(few.done, 3);
    EXPECT_EQ(many.done, 60);
    EXPECT_EQ(many.dataOpens, 0u);
    EXPECT_EQ(many.mostControlOpens, c.controlOpens);
    EXPECT_EQ(many.listings, few.listings);
    EXPECT_LE(many.listings, 2u);  // the folder, and a move's target once
  }
}

// The report and the journal of "ACTION --all" against those of the same
// run made through the walk that reads every job (a pattern no job
// matches, negated, keeps them all), each on the same fixture: QIF files,
// a refused QIF name, a job without control file, an encoded subject,
// names in odd letter case, an empty data file and a folder named as a job.
class QueueWalkOutput : public ::testing::Test {
 protected:
  struct Outcome {
    std::string out;
    std::vector<std::string> journal;
    std::vector<std::string> tree;
  };

  static void WriteFixture(tools_test::QueueScene& scene, const std::string& folder) {
    scene.Job(folder, "AB000001", "AB000001.QIF");
    scene.drive_.Write(folder + "/mIxEd001.qDf", "Subject: mixed\r\n\r\nbody\r\n");
    scene.drive_.Write(folder + "/mIxEd001.qCf", "JOB1 CONTROL LINE: 0 READY\r\nDI: mIxEd001.qif\r\n");
    scene.drive_.Write(folder + "/mIxEd001.qif", "QIF of mIxEd001");
    scene.Job(folder, "REFUSED1", ".HIDDEN1.QIF");
    scene.Job(folder, "NOQIF001");
    scene.drive_.Write(folder + "/ENC00001.QDF",
                       "Subject: =?UTF-8?B?R2Vzw6R1c2U=?=\r\nFrom: =?ISO-8859-1?Q?J=F6rg?= "
                       "<j@example.org>\r\n\r\nbody\r\n");
    scene.drive_.Write(folder + "/lower001.qdf", "Subject: lower\r\n\r\nbody\r\n");
    scene.drive_.Write(folder + "/EMPTY001.QDF", "");
    scene.drive_.MakeDir(folder + "/FOLDER01.QDF");
  }

  // Every file of the drive written at `when`, so that the two runs'
  // journals hold the same times.
  static void Date(const support::TempDrive& drive, std::filesystem::file_time_type when) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.Root()))
      if (entry.is_regular_file()) std::filesystem::last_write_time(entry.path(), when);
  }

  Outcome Run(const std::string& action, const std::string& folder,
              const std::string& selection) {
    tools_test::QueueScene scene;
    WriteFixture(scene, folder);
    Date(scene.drive_, written_);
    const scan_test::RunResult r =
        scene.Queue({action, selection, "P:\\" + folder});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Outcome o{r.out, {}, support::Tree(scene.drive_)};
    for (const jr::JournalEntry& e : scene.ReadJournal().entries) {
      std::string line = e.user + "|" + e.machine + "|" + e.program + "|" + e.action + "|" +
                         e.folder + "|" + e.job + "|" + e.outcome + "|" + e.undoes;
      for (const jr::JournalFile& f : e.files)
        line += "|" + f.role + " " + f.from + " " + f.to + " " + std::to_string(f.size) + " " +
                std::to_string(f.lastWrite);
      o.journal.push_back(line);
    }
    return o;
  }

  const std::filesystem::file_time_type written_ =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(QueueWalkOutput, AllSaysAndJournalsWhatTheReadingWalkDoes) {
  struct Case {
    const char* action;
    std::string folder;
  };
  const Case cases[] = {{"hold", "Mercury/Queue"},
                        {"error", "Mercury/Queue"},
                        {"delete", "Mercury/Queue"},
                        {"release", "Mercury/Queue/Wait"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const Outcome all = Run(c.action, c.folder, "--all");
    const Outcome read = Run(c.action, c.folder, "--not-subject=no job has this subject");
    EXPECT_EQ(all.out, read.out);
    EXPECT_EQ(all.journal, read.journal);
    EXPECT_EQ(all.tree, read.tree);
    EXPECT_NE(all.out.find("mIxEd001.qDf"), std::string::npos) << all.out;
    EXPECT_EQ(all.journal.size(), 12u);  // six jobs, two lines each
  }
}

}  // namespace
