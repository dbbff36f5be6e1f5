// The folders sorvane-queue accepts, and the words of its summary.
#include "scan/job_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "scan_fixtures.h"

namespace {

namespace s = sorvane::scan;

// BrowsedFolders accepts a path only when it has a drive, uses backslashes, and its last part is
// Queue, or Queue then Wait or Errors, in any letter case. RootFolder is everything before that
// Queue part. QueueSubfolder is that part with its leading backslash. QueueFolder is the input
// without its trailing backslash, with its letters kept as written. For example,
// "P:\\Mercury\\Queue\\Wait\\Queue" is accepted with root "P:\\Mercury\\Queue\\Wait", but
// "...\\Queue\\Wait\\Errors" is refused.
TEST(JobActions, OnlyTheThreeBrowsedFoldersAreQueueFolders) {
  const struct {
    const char* folder;
    bool ok;
    const char* root;
    const char* subfolder;
    const char* queueFolder;
  } cases[] = {
      {"P:\\Mercury\\Queue", true, "P:\\Mercury", "\\Queue", "P:\\Mercury\\Queue"},
      {"P:\\Mercury\\Queue\\", true, "P:\\Mercury", "\\Queue", "P:\\Mercury\\Queue"},
      {"p:\\mercury\\QUEUE\\wait", true, "p:\\mercury", "\\QUEUE", "p:\\mercury\\QUEUE\\wait"},
      {"P:\\Mercury\\Queue\\Errors", true, "P:\\Mercury", "\\Queue", "P:\\Mercury\\Queue\\Errors"},
      {"P:\\Queue", true, "P:", "\\Queue", "P:\\Queue"},
      {"P:\\Mercury", false, "", "", ""},
      {"P:\\Mercury\\Queue\\Other", false, "", "", ""},
      {"P:\\Mercury\\Wait", false, "", "", ""},
      {"P:\\Mercury\\Queue\\Wait\\Errors", false, "", "", ""},
      {"P:\\Mercury\\Queue\\Wait\\Queue", true, "P:\\Mercury\\Queue\\Wait", "\\Queue",
       "P:\\Mercury\\Queue\\Wait\\Queue"},
      {"\\Queue", false, "", "", ""},
      {"Queue", false, "", "", ""},
      {"P:/Mercury/Queue", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto folders = s::BrowsedFolders(c.folder);
    // The assertion stops at the first mismatch, so the lines below never dereference an empty
    // optional.
    ASSERT_EQ(folders.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(folders->RootFolder, c.root);
    EXPECT_EQ(folders->QueueSubfolder, c.subfolder);
    EXPECT_EQ(folders->QueueFolder, c.queueFolder);
  }
}

// The names are matched exactly, so "Hold" is refused. NameOf gives back the very name that
// JobActionNamed took.
TEST(JobActions, ActionsByName) {
  for (const char* name : {"hold", "release", "error", "delete"}) {
    const auto action = s::JobActionNamed(name);
    ASSERT_TRUE(action) << name;
    EXPECT_EQ(s::NameOf(*action), name);
  }
  for (const char* name : {"Hold", "errors", "", "move"}) EXPECT_FALSE(s::JobActionNamed(name));
}

// Release leads to the Queue folder, hold to Wait and error to Errors. A move counts as "own" only
// when the browsed folder is that target, compared without regard to letter case or a trailing
// backslash. Delete has no target folder, so it is never refused this way.
TEST(JobActions, OnlyAMoveIntoItsOwnFolderIsRefused) {
  const struct {
    const char* folder;
    s::JobAction action;
    bool own;
  } cases[] = {
      {"P:\\Mercury\\Queue", s::JobAction::kRelease, true},
      {"p:\\mercury\\QUEUE\\", s::JobAction::kRelease, true},
      {"P:\\Mercury\\Queue", s::JobAction::kHold, false},
      {"P:\\Mercury\\Queue", s::JobAction::kDelete, false},
      {"P:\\Mercury\\Queue\\wait", s::JobAction::kHold, true},
      {"P:\\Mercury\\Queue\\Wait\\", s::JobAction::kHold, true},
      {"P:\\Mercury\\Queue\\Wait", s::JobAction::kRelease, false},
      {"P:\\Mercury\\Queue\\Wait", s::JobAction::kError, false},
      {"P:\\Mercury\\Queue\\ERRORS", s::JobAction::kError, true},
      {"P:\\Mercury\\Queue\\Errors", s::JobAction::kDelete, false},
      {"P:\\Mercury\\Queue\\Errors", s::JobAction::kRelease, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::string(s::NameOf(c.action)));
    const auto folders = s::BrowsedFolders(c.folder);
    ASSERT_TRUE(folders);
    EXPECT_EQ(s::MovesIntoItsOwnFolder(c.action, *folders), c.own);
  }
}

// Releasing a job that already sits in Queue fails before anything is touched. The dry run reports
// the same failure text as a real run, and the file keeps its bytes.
TEST(JobActions, AJobAlreadyWhereTheMoveTakesItIsNotDone) {
  scan_test::TempDrive drive('Q');
  drive.Write("Mercury/Queue/A.QDF", "Subject: a\r\n\r\n");
  const auto folders = s::BrowsedFolders("Q:\\Mercury\\Queue");
  ASSERT_TRUE(folders);
  for (auto mode : {sorvane::queue::RunMode::kChange, sorvane::queue::RunMode::kDryRun}) {
    const s::ActionOutcome got = s::ActOnJob(s::JobAction::kRelease, *folders, "A.QDF", "",
                                             sorvane::platform::RealFileServices(), mode);
    EXPECT_EQ(got.status, s::ActionStatus::kFailed);
    EXPECT_EQ(got.text, "failed: already in Q:\\Mercury\\Queue");
  }
  EXPECT_EQ(drive.Read("Mercury/Queue/A.QDF"), "Subject: a\r\n\r\n");
}

// Count adds one to the bucket for each status. AllWell holds while nothing has failed or been
// refused. The summary always shows done, gone and failed, and shows refused only when it is
// non-zero. A dry run adds "(dry run)" after the action name.
TEST(JobActions, TheTallyAndItsSummaryLine) {
  s::ActionTally tally;
  for (s::ActionStatus st : {s::ActionStatus::kDone, s::ActionStatus::kDone,
                             s::ActionStatus::kGone})
    tally.Count(st);
  EXPECT_TRUE(tally.AllWell());
  EXPECT_EQ(s::SummaryLine(s::JobAction::kHold, tally, sorvane::queue::RunMode::kChange),
            "hold: 2 done, 1 gone, 0 failed");
  // The refused count is set directly, apart from Count.
  tally.refused = 2;
  EXPECT_FALSE(tally.AllWell());
  tally.refused = 0;
  tally.Count(s::ActionStatus::kFailed);
  EXPECT_FALSE(tally.AllWell());
  tally.refused = 1;
  EXPECT_EQ(s::SummaryLine(s::JobAction::kDelete, tally, sorvane::queue::RunMode::kDryRun),
            "delete (dry run): 2 done, 1 gone, 1 failed, 1 refused");
}

// A gone job counts against AllWell only when goneFails is set. A tally with goneFails but no gone
// job is still well.
TEST(JobActions, AGoneJobFailsOnlyARunOnNamedJobs) {
  s::ActionTally tally;
  tally.Count(s::ActionStatus::kDone);
  tally.Count(s::ActionStatus::kGone);
  EXPECT_TRUE(tally.AllWell());
  tally.goneFails = true;
  EXPECT_FALSE(tally.AllWell());
  s::ActionTally named;
  named.goneFails = true;
  named.Count(s::ActionStatus::kDone);
  EXPECT_TRUE(named.AllWell());
}

}  // namespace
