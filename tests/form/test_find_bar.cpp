// The find bar over the form: typing narrows the grid to the found jobs,
// a text that cannot be used leaves the grid alone and says why, Esc shows
// every job with selection, flags and sort kept, and the commands act on
// the found jobs' files only.
#include "form/find_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::TextBox;
using sorvane::scan::QueueCol;

class FindBarTest : public FormTest {
 protected:
  // J1..J6; the odd ones are invoices, J6's subject is "Übersicht" encoded.
  void SetUp() override {
    const char* subjects[] = {"Invoice 1", "Hello", "Invoice 3",
                              "Hello",     "Invoice 5", "=?utf-8?B?w5xiZXJzaWNodA==?="};
    for (int i = 1; i <= 6; ++i) {
      JobSpec job = Job("J" + std::to_string(i));
      job.subject = subjects[i - 1];
      job.qif = "QIF" + std::to_string(i) + ".QIF";
      WriteJob(drive, job);
      drive.Write("Mercury\\Queue\\" + job.qif, "qif");
    }
    view.onFindText = [this](const std::string& text) { form.txt_Find_Change(text); };
    Load();
    form.MnuPOPBFind_Click();
  }

  std::vector<std::string> Names() const { return Column(grid, QueueCol::kFileName); }
  void Type(const std::string& text) { view.SetFindText(text); }
};

using List = std::vector<std::string>;

TEST_F(FindBarTest, TypingShowsTheFoundJobsAndCountsThem) {
  EXPECT_TRUE(view.findShown);
  EXPECT_TRUE(form.FindBarOpen());
  EXPECT_EQ(view.findNote, "6 of 6");

  Type("invoice");
  EXPECT_EQ(Names(), (List{"J1.QDF", "J3.QDF", "J5.QDF"}));
  EXPECT_EQ(view.findNote, "3 of 6");
  EXPECT_FALSE(view.findNoteIsError);
  EXPECT_EQ(view.texts.at(TextBox::txt_Info1), " 3");

  Type("invoice 3");  // narrows: the rows shown are enough
  EXPECT_EQ(Names(), (List{"J3.QDF"}));
  Type("invoice");  // widens again: the hidden rows come back
  EXPECT_EQ(Names(), (List{"J1.QDF", "J3.QDF", "J5.QDF"}));
  Type("\xc3\xbc" "bersicht");  // "übersicht", decoded and case ignored
  EXPECT_EQ(Names(), (List{"J6.QDF"}));
  Type("-invoice -hello");
  EXPECT_EQ(Names(), (List{"J6.QDF"}));
  Type("");
  EXPECT_EQ(Names().size(), 6u);
  EXPECT_EQ(view.findNote, "6 of 6");
}

TEST_F(FindBarTest, ABadTextLeavesTheGridAndSaysWhy) {
  Type("hello");
  Type("hello from:(");
  EXPECT_TRUE(view.findNoteIsError);
  EXPECT_EQ(view.findNote.rfind("at 7: from: invalid pattern", 0), 0u) << view.findNote;
  EXPECT_EQ(Names(), (List{"J2.QDF", "J4.QDF"}));
  EXPECT_TRUE(view.messages.empty());  // beside the field, no message box
  Type("hello from:(zz)");
  EXPECT_FALSE(view.findNoteIsError);
  EXPECT_EQ(view.findNote, "0 of 6");
}

TEST_F(FindBarTest, EscShowsEveryJobKeepingSelectionFlagsAndSort) {
  Type("invoice");
  Select(grid, {1, 1, 2, 1});  // J1 and J3
  form.MnuPOPBFlag_Click();
  grid.SetCol(QueueCol::kFileName);
  form.MnuPOPHSortD_Click();  // J5, J3, J1; the hidden rows sorted with them
  EXPECT_EQ(Names(), (List{"J5.QDF", "J3.QDF", "J1.QDF"}));
  Select(grid, {3, 2, 2, 4});  // J1 current, J3 with it

  form.FindBar_Close();
  EXPECT_FALSE(form.FindBarOpen());
  EXPECT_FALSE(view.findShown);
  EXPECT_EQ(Names(), (List{"J6.QDF", "J5.QDF", "J4.QDF", "J3.QDF", "J2.QDF", "J1.QDF"}));
  // J2 now lies between J3 and J1: only the current job stays selected.
  EXPECT_EQ(SelectionOf(grid), (Selection{6, 2, 6, 4}));
  for (int r = 1; r <= 6; ++r) {
    const bool flagged = grid.TextMatrix(r, QueueCol::kFileName) == "J1.QDF" ||
                         grid.TextMatrix(r, QueueCol::kFileName) == "J3.QDF";
    EXPECT_EQ(grid.PictureAt(r, QueueCol::kRe) != 0, flagged) << "row " << r;
  }
  EXPECT_EQ(view.texts.at(TextBox::txt_Info1), " 6");
  // Typing into a closed bar changes nothing.
  form.txt_Find_Change("invoice");
  EXPECT_EQ(Names().size(), 6u);
}

TEST_F(FindBarTest, TheSelectionFollowsItsJobsThroughAFind) {
  Select(grid, {3, 1, 5, 9});  // J3, J4, J5; current J3
  Type("invoice");             // J4 leaves: J3 and J5 are now next to each other
  EXPECT_EQ(Names(), (List{"J1.QDF", "J3.QDF", "J5.QDF"}));
  EXPECT_EQ(SelectionOf(grid), (Selection{2, 1, 3, 9}));
  Type("");  // J4 comes back between them: it was not selected
  EXPECT_EQ(SelectionOf(grid), (Selection{3, 1, 3, 9}));
}

TEST_F(FindBarTest, DeleteAfterAFindTouchesOnlyTheFoundJobs) {
  Type("hello");
  form.MnuPOPBSelectAll_Click();
  form.MnuPOPBDelete_Click();
  for (const std::string& path : files.deleted)
    EXPECT_TRUE(path.find("J2.") != std::string::npos || path.find("J4.") != std::string::npos ||
                path.find("QIF2") != std::string::npos || path.find("QIF4") != std::string::npos)
        << path;
  EXPECT_FALSE(files.deleted.empty());
  const std::vector<std::string> left = drive.List(QueueDrive::Queue());
  for (const char* kept : {"J1.QDF", "J3.QDF", "J5.QDF", "J6.QDF", "QIF1.QIF", "QIF6.QIF"})
    EXPECT_NE(std::find(left.begin(), left.end(), kept), left.end()) << kept;
  for (const char* gone : {"J2.QDF", "J4.QDF"})
    EXPECT_EQ(std::find(left.begin(), left.end(), gone), left.end()) << gone;
}

TEST_F(FindBarTest, HoldAfterAFindMovesOnlyTheFoundJobs) {
  Type("invoice");
  Select(grid, {1, 1, 3, 9});
  form.MnuPOPBHold_Click();
  List moved;
  for (const auto& [from, to] : files.renamed) moved.push_back(from);
  EXPECT_EQ(moved, (List{std::string(QueueDrive::kQueue) + "\\J1.QDF",
                          std::string(QueueDrive::kQueue) + "\\J3.QDF",
                          std::string(QueueDrive::kQueue) + "\\J5.QDF"}));
}

// Handling the last job shown must not reset the grid: the jobs the find
// hides would vanish from it until the next scan.
TEST_F(FindBarTest, HoldingTheOnlyFoundJobKeepsTheHiddenOnes) {
  Type("invoice 3");
  ASSERT_EQ(Names(), (List{"J3.QDF"}));
  Select(grid, {1, 1, 1, 9});
  form.MnuPOPBHold_Click();
  EXPECT_EQ(grid.Rows(), grid.FixedRows());
  EXPECT_EQ(view.findNote, "0 of 5");
  form.FindBar_Close();
  EXPECT_EQ(Names(), (List{"J1.QDF", "J2.QDF", "J4.QDF", "J5.QDF", "J6.QDF"}));
}

TEST_F(FindBarTest, ANewScanShowsTheFoundJobsAgain) {
  Type("invoice");
  JobSpec job = Job("J7");
  job.subject = "Invoice 7";
  WriteJob(drive, job);
  JobSpec other = Job("J8");
  WriteJob(drive, other);
  form.cmd_GO_Click();
  EXPECT_EQ(Names(), (List{"J1.QDF", "J3.QDF", "J5.QDF", "J7.QDF"}));
  EXPECT_EQ(view.findNote, "4 of 8");
}

// A folded To (and Subject): the cells keep the first line, the find reads
// the whole value, and a rescan reads it afresh.
TEST_F(FindBarTest, FindsInTheWholeValueOfAFoldedHeader) {
  JobSpec job = Job("J7");
  job.to = "a@one.example,\r\n b@two.example,\r\n c@three.example";
  job.subject = "=?utf-8?Q?Caf=C3=A9?=\r\n =?utf-8?Q?_cr=C3=A8me?=";
  WriteJob(drive, job);
  form.cmd_GO_Click();
  Type("to:two.example");
  EXPECT_EQ(Names(), (List{"J7.QDF"}));
  EXPECT_EQ(grid.TextMatrix(grid.FixedRows(), QueueCol::kTo), "a@one.example,");
  EXPECT_EQ(grid.TextMatrix(grid.FixedRows(), QueueCol::kSubject), "=?utf-8?Q?Caf=C3=A9?=");
  Type("c@three");
  EXPECT_EQ(Names(), (List{"J7.QDF"}));
  Type("\"caf\xc3\xa9 cr\xc3\xa8me\"");
  EXPECT_EQ(Names(), (List{"J7.QDF"}));
  Type("-to:two.example");
  EXPECT_EQ(Names().size(), 6u);

  // The same job read again with one line: nothing of the old value stays.
  job.to = "a@one.example";
  WriteJob(drive, job);
  form.cmd_GO_Click();
  Type("to:two.example");
  EXPECT_TRUE(Names().empty());
}

// A folded job the watch adds: its row, too, is found by the whole value.
TEST_F(FindBarTest, FindsAFoldedJobTheWatchAdds) {
  form.MnuPOPBWatch_Click();
  ASSERT_TRUE(form.Watching());
  form.tmr_Watch_Timer();
  Type("to:two.example");
  ASSERT_TRUE(Names().empty());

  JobSpec job = Job("J8");
  job.to = "a@one.example,\r\n b@two.example";
  WriteJob(drive, job);
  form.tmr_Watch_Timer();
  EXPECT_EQ(Names(), (List{"J8.QDF"}));
  EXPECT_EQ(grid.TextMatrix(grid.FixedRows(), QueueCol::kTo), "a@one.example,");
}

// Each text typed after the one before it (a narrower text tests only the
// rows shown) shows exactly the rows a fresh find of that text shows.
TEST_F(FindBarTest, EachKeyShowsWhatAFreshFindShows) {
  const std::vector<List> sequences = {
      {"i", "in", "inv", "invoice", "invoice 3", "invoice 35", "invoice 3", "invoice", ""},
      {"j", "j1", "j1.", "j1.qdf", "j1.qdfx"},
      {"q", "qif", "qif4", "qif", "hello qif", "hello qif2"},
      {"\xc3\xbc", "\xc3\xbc" "b", "\xc3\xbc" "bersicht", "\xc3\x9c" "BERSICHT x"},
      {"-h", "-he", "-hello", "-hello -i", "-hello -in"},
      {"subject:inv", "subject:invo", "subject:invo 5", "subject:invo"},
      {"larger:1", "larger:1 hello", "larger:1 hello j4", "larger:1 hello j4 from:x"},
      {"o", "o 1", "o 1 -invoice", "o 1 -invoice j"},
  };
  for (const List& texts : sequences) {
    std::vector<List> fresh;
    for (const std::string& text : texts) {
      Type("");
      Type(text);
      fresh.push_back(Names());
    }
    Type("");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      Type(texts[i]);
      EXPECT_EQ(Names(), fresh[i]) << "after \"" << texts[i] << "\"";
    }
  }
  // The table reaches the rows a narrower text hides and a wider one shows.
  Type("invoice 3");
  EXPECT_EQ(Names(), (List{"J3.QDF"}));
}

TEST(FindCountNote, GroupsDigitsAsTheCounters) {
  EXPECT_EQ(sorvane::form::FindCountNote(0, 0), "0 of 0");
  EXPECT_EQ(sorvane::form::FindCountNote(12345, 100000), "12 345 of 100 000");
}

}  // namespace
}  // namespace form_test
