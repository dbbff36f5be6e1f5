// The folders sorvane-queue accepts, and the words of its summary.
#include "scan/job_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace s = sorvane::scan;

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
    ASSERT_EQ(folders.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(folders->RootFolder, c.root);
    EXPECT_EQ(folders->QueueSubfolder, c.subfolder);
    EXPECT_EQ(folders->QueueFolder, c.queueFolder);
  }
}

TEST(JobActions, ActionsByName) {
  for (const char* name : {"hold", "release", "error", "delete"}) {
    const auto action = s::JobActionNamed(name);
    ASSERT_TRUE(action) << name;
    EXPECT_EQ(s::NameOf(*action), name);
  }
  for (const char* name : {"Hold", "errors", "", "move"}) EXPECT_FALSE(s::JobActionNamed(name));
}

TEST(JobActions, TheTallyAndItsSummaryLine) {
  s::ActionTally tally;
  for (s::ActionStatus st : {s::ActionStatus::kDone, s::ActionStatus::kDone,
                             s::ActionStatus::kGone})
    tally.Count(st);
  EXPECT_TRUE(tally.AllWell());
  EXPECT_EQ(s::SummaryLine(s::JobAction::kHold, tally, sorvane::queue::RunMode::kChange),
            "hold: 2 done, 1 gone, 0 failed");
  tally.refused = 2;
  EXPECT_FALSE(tally.AllWell());
  tally.refused = 0;
  tally.Count(s::ActionStatus::kFailed);
  EXPECT_FALSE(tally.AllWell());
  tally.refused = 1;
  EXPECT_EQ(s::SummaryLine(s::JobAction::kDelete, tally, sorvane::queue::RunMode::kDryRun),
            "delete (dry run): 2 done, 1 gone, 1 failed, 1 refused");
}

}  // namespace
