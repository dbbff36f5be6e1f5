// Start-up and the folder options: the order of Form_Load, the second
// instance that never shows, which option clicks rescan and over which
// folder, and cmd_GO.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::TextBox;

// The counter texts before Form_Load; during the first scan they read "0", "0", "0".
const std::vector<std::string> kDesignCounters{"00 000", "00 000 000 000", "00 000"};


using Startup = FormTest;

// files.onList records the state at the moment of listing. There is exactly one listing, after one
// Show, with the busy state on, counters zeroed and FormLoaded still false. FormLoaded is set only
// once the scan returns.
TEST_F(Startup, FirstScanRunsAfterShowAndBeforeFormLoaded) {
  WriteJobs(drive, "Mercury\\Queue", {"A", "B"});

  // Before Form_Load: nothing composed, nothing shown, the design texts.
  EXPECT_FALSE(form.FormLoaded);
  EXPECT_EQ(form.QueueFolder, "");
  EXPECT_EQ(view.shows, 0);
  EXPECT_EQ(view.caption, "frm_Sorvane");
  EXPECT_EQ(Counters(view), kDesignCounters);
  EXPECT_EQ(grid.ToolTipText(),
            "Double-Click to Modify, Right-Click for PopupMenu,Left-Click on Hd to Sort");

  struct AtScan {
    int shows;
    bool formLoaded;
    bool busy;
    std::string folder;
    std::vector<std::string> counters;
    std::array<int, 4> checked;
  };
  std::vector<AtScan> seen;
  files.onList = [&](const std::string& folder) {
    seen.push_back({view.shows, form.FormLoaded, view.Busy(), folder, Counters(view), view.checked});
  };
  ASSERT_TRUE(form.Form_Load());

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].shows, 1);
  EXPECT_FALSE(seen[0].formLoaded);
  EXPECT_TRUE(seen[0].busy);
  EXPECT_EQ(seen[0].folder, QueueDrive::kQueue);
  EXPECT_EQ(seen[0].counters, (std::vector<std::string>{"0", "0", "0"}));
  // Options 1 to 3 are already at index 1 when the scan runs; slot 0 is never set.
  EXPECT_EQ(seen[0].checked, (std::array<int, 4>{0, 1, 1, 1}));
  // Listing asks for the lower-case pattern, yet the grid shows the names upper-case.
  EXPECT_EQ(files.patterns, (std::vector<std::string>{"*.qdf"}));

  EXPECT_TRUE(form.FormLoaded);
  EXPECT_EQ(form.QueueFolder, QueueDrive::kQueue);
  EXPECT_EQ(view.checked, (std::array<int, 4>{0, 1, 1, 1}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A.QDF", "B.QDF"}));
  // Info1 holds the job count with a leading space; Info3 reads "0".
  EXPECT_EQ(view.texts[TextBox::txt_Info1], " 2");
  EXPECT_EQ(view.texts[TextBox::txt_Info3], "0");
  EXPECT_EQ(view.shows, 1);
  EXPECT_EQ(view.claims, 1);
  EXPECT_EQ(view.activations, 0);
}

// Centre, title, then the instance check; options, Show and only then the scan.
TEST_F(Startup, FormLoadRunsItsStepsInOrder) {
  Load();
  // Positions of each call in view.log; CentreOnScreen must be the very first.
  const int centre = view.IndexOf("CentreOnScreen");
  const int caption = view.IndexOf("SetCaption Sorvane");
  const int claim = view.IndexOf("ClaimSingleInstance");
  const int option1 = view.IndexOf("SetOptionChecked 1,1");
  const int option2 = view.IndexOf("SetOptionChecked 2,1");
  const int show = view.IndexOf("Show");
  const int busy = view.IndexOf("SetBusy on");
  ASSERT_EQ(centre, 0);
  EXPECT_LT(centre, caption);
  EXPECT_LT(caption, claim);
  EXPECT_LT(claim, option1);
  EXPECT_LT(option1, option2);
  EXPECT_LT(option2, show);
  EXPECT_LT(show, busy);
  // Everything that empties and fills the grid follows Show.
  for (int i = 0; i < show; ++i) {
    EXPECT_EQ(view.log[static_cast<std::size_t>(i)].rfind("SetText", 0), std::string::npos)
        << view.log[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(view.caption, "Sorvane");
  EXPECT_EQ(view.centred, 1);
  EXPECT_EQ(files.Listings(), 1);
}

// A second instance activates the first and ends: never shown, never scans,
// never composes a folder.
TEST_F(Startup, SecondInstanceActivatesTheFirstAndNeverShows) {
  WriteJobs(drive, "Mercury\\Queue", {"A"});
  // The single-instance claim now fails, so Form_Load returns false right after activating the
  // other instance.
  view.anotherInstanceRuns = true;

  EXPECT_FALSE(form.Form_Load());

  EXPECT_EQ(view.log, (std::vector<std::string>{"CentreOnScreen", "SetCaption Sorvane",
                                                "ClaimSingleInstance",
                                                "PreviousInstanceActivate"}));
  EXPECT_EQ(view.shows, 0);
  EXPECT_EQ(view.activations, 1);
  EXPECT_EQ(files.Listings(), 0);
  EXPECT_FALSE(form.FormLoaded);
  EXPECT_EQ(form.QueueFolder, "");
  EXPECT_EQ(Counters(view), kDesignCounters);
  // No option was ever set, so every slot stays 0.
  EXPECT_EQ(view.checked, (std::array<int, 4>{0, 0, 0, 0}));
}

// Before FormLoaded an option click only recomposes the folder. Option3 index 3 gives Errors and
// index 2 gives Wait, with no listing, no busy state and no Show.
TEST_F(Startup, OptionsBeforeFormLoadedNeverScan) {
  form.Option1_Click(1);
  form.Option2_Click(1);
  form.Option3_Click(3);
  EXPECT_EQ(form.QueueFolder, QueueDrive::kErrors);
  form.Option3_Click(2);
  EXPECT_EQ(form.QueueFolder, QueueDrive::kWait);
  EXPECT_EQ(form.RootFolder, "P:\\Mercury");
  EXPECT_EQ(form.QueueSubfolder, "\\Queue");
  EXPECT_EQ(form.SpecialSubfolder, "\\Wait");
  EXPECT_EQ(view.checked, (std::array<int, 4>{0, 1, 1, 2}));
  EXPECT_EQ(files.Listings(), 0);
  EXPECT_TRUE(view.busy.empty());
  EXPECT_EQ(view.shows, 0);
  EXPECT_FALSE(form.FormLoaded);
}

// cmd_GO scans whatever FormLoaded says.
TEST_F(Startup, GoScansAlsoBeforeFormLoaded) {
  WriteJobs(drive, "Mercury\\Queue\\Errors", {"E1"});
  form.Option1_Click(1);
  form.Option2_Click(1);
  form.Option3_Click(3);
  form.cmd_GO_Click();
  // Exactly one listing, of the Errors folder chosen by Option3 index 3.
  EXPECT_EQ(files.listed, (std::vector<std::string>{QueueDrive::kErrors}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"E1.QDF"}));
  EXPECT_FALSE(form.FormLoaded);
}

// before is the Option3 index chosen after Load. checked3 is the expected slot 3. scans is the
// number of listings the click must add.
struct OptionCase {
  const char* name;
  int before;   // Option3 index selected first
  int handler;  // 1, 2 or 3: Option1/2/3_Click
  int index;
  const char* folder;
  int checked3;
  int scans;
};

// Option3 indices 1, 2 and 3 give Queue, Wait and Errors. Option2 index 1 resets the special part
// to Queue, while Option1 keeps it. Re-selecting the same index still rescans. Option3 4, Option2
// 2 and Option1 0 change nothing and list nothing.
const OptionCase kOptionCases[] = {
    {"Option3_2_wait", 1, 3, 2, QueueDrive::kWait, 2, 1},
    {"Option3_3_errors", 1, 3, 3, QueueDrive::kErrors, 3, 1},
    {"Option3_1_from_errors", 3, 3, 1, QueueDrive::kQueue, 1, 1},
    {"Option3_2_again", 2, 3, 2, QueueDrive::kWait, 2, 1},
    {"Option2_resets_errors", 3, 2, 1, QueueDrive::kQueue, 1, 1},
    {"Option2_resets_wait", 2, 2, 1, QueueDrive::kQueue, 1, 1},
    {"Option1_keeps_wait", 2, 1, 1, QueueDrive::kWait, 2, 1},
    {"no_Option3_4", 2, 3, 4, QueueDrive::kWait, 2, 0},
    {"no_Option2_2", 3, 2, 2, QueueDrive::kErrors, 3, 0},
    {"no_Option1_0", 3, 1, 0, QueueDrive::kErrors, 3, 0},
};

using OptionHandlers = FormTestWithParam<OptionCase>;

// After start-up every option handler recomposes QueueFolder and rescans it
// once; an index outside its array changes nothing.
TEST_P(OptionHandlers, RecomposeAndRescan) {
  const OptionCase& c = GetParam();
  WriteJobs(drive, "Mercury\\Queue", {"Q1", "Q2"});
  WriteJobs(drive, "Mercury\\Queue\\Wait", {"W1"});
  WriteJobs(drive, "Mercury\\Queue\\Errors", {"E1", "E2", "E3"});
  Load();
  // This click rescans too, so listings are counted only after it.
  form.Option3_Click(static_cast<std::int16_t>(c.before));
  const int listingsBefore = files.Listings();
  const auto checkedBefore = view.checked;

  const auto i = static_cast<std::int16_t>(c.index);
  if (c.handler == 1) form.Option1_Click(i);
  if (c.handler == 2) form.Option2_Click(i);
  if (c.handler == 3) form.Option3_Click(i);

  EXPECT_EQ(form.QueueFolder, c.folder);
  // The folder is always root plus queue part plus special part.
  EXPECT_EQ(form.QueueFolder, form.RootFolder + form.QueueSubfolder + form.SpecialSubfolder);
  EXPECT_EQ(view.checked[3], c.checked3);
  EXPECT_EQ(files.Listings() - listingsBefore, c.scans);
  if (c.scans == 0) {
    EXPECT_EQ(view.checked, checkedBefore);
    return;
  }
  EXPECT_EQ(view.checked[static_cast<std::size_t>(c.handler)], c.index);
  EXPECT_EQ(files.listed.back(), c.folder);
  const std::map<std::string, std::vector<std::string>> expected = {
      {QueueDrive::kQueue, {"Q1.QDF", "Q2.QDF"}}, {QueueDrive::kWait, {"W1.QDF"}},
      {QueueDrive::kErrors, {"E1.QDF", "E2.QDF", "E3.QDF"}}};
  // The grid shows only the chosen folder's jobs.
  EXPECT_EQ(Column(grid, 1), expected.at(c.folder));
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionHandlers, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, GoRescansTheSameFolder) {
  WriteJobs(drive, "Mercury\\Queue", {"A"});
  Load();
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A.QDF"}));

  // B is added between scans; the second scan must show it beside A.
  WriteJobs(drive, "Mercury\\Queue", {"B"});
  form.cmd_GO_Click();
  EXPECT_EQ(files.Listings(), 2);
  EXPECT_EQ(files.listed.back(), QueueDrive::kQueue);
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A.QDF", "B.QDF"}));
  EXPECT_EQ(view.texts[TextBox::txt_Info1], " 2");

  // Nothing changed: still one scan per click.
  form.cmd_GO_Click();
  // A third click lists again, and the grid still holds the header and the same two rows.
  EXPECT_EQ(files.Listings(), 3);
  EXPECT_EQ(grid.Rows(), 3);
}

}  // namespace
}  // namespace form_test
