// What survives a restart beyond the place: the widths under "All" apart
// from one queue's, and the panes open at close (the find with its text,
// the shape, the preview or the story, Watch, Decoded text). The text form
// round-trips, hostile values are dropped one key at a time, an older file
// still loads, and a second form over the same state folder opens as the
// first one closed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "form/preview_pane.h"
#include "form/queue_grid.h"
#include "form/window_state.h"
#include "form_fixture.h"
#include "platform/settings.h"
#include "site_settings.h"

namespace form_test {
namespace {

using sorvane::form::EscapeFindText;
using sorvane::form::FormatWindowState;
using sorvane::form::kQueueGridCols;
using sorvane::form::ParseWindowState;
using sorvane::form::QueueCol;
using sorvane::form::ReadWindowState;
using sorvane::form::SavedPanes;
using sorvane::form::SavedWindowState;
using sorvane::form::UnescapeFindText;
using sorvane::form::WindowStatePath;
using sorvane::platform::SettingsFromText;

// Widths for a single queue: one for each of its ten columns.
const std::vector<int> kWidths{300, 1200, 60, 450, 1000, 2700, 3750, 2250, 3750, 3750};
// Widths under "All": eleven, one more than a single queue, because the grid gains a column there
// (checked below). The last one is 999.
const std::vector<int> kAllWidths{400, 1300, 70, 460, 1100, 2800, 3700, 2200, 3700, 3700, 999};

// Every saved part is set, and the panes mix true and false so that a round trip cannot pass by
// defaulting them all one way. The find text has outer blanks, quotes, CR LF, a percent sign, a
// DEL byte and bytes above 0x7F.
SavedWindowState Everything() {
  SavedWindowState s;
  s.place = sorvane::form::WindowPlace{10, 20, 800, 600, false};
  s.columnWidths = kWidths;
  s.allServersWidths = kAllWidths;
  s.panes.find = true;
  s.panes.findText = " subject:\"a b\"\r\n100% \x7F\xC3\xA9 ";
  s.panes.shape = true;
  s.panes.preview = false;
  s.panes.story = true;
  s.panes.watch = false;
  s.panes.decoded = true;
  return s;
}

// Expected escapes: blank becomes %20, CR %0D, LF %0A, % %25 and 0x7F %7F, while the quotes, the
// colon and the bytes above 0x7F stay as they are.
TEST(WindowStatePanesText, RoundTripsEveryKeyAndAFindTextOfAnyBytes) {
  const SavedWindowState all = Everything();
  const std::string text = FormatWindowState(all);
  EXPECT_EQ(ParseWindowState(text), all);
  // The find text stays on its line, its blanks escaped.
  EXPECT_NE(text.find("FindText=%20subject:\"a%20b\"%0D%0A100%25%20%7F\xC3\xA9%20\n"),
            std::string::npos)
      << text;
  // An open find bar with empty text must round-trip too, keeping the text present but empty.
  SavedWindowState panesOnly;
  panesOnly.panes.find = true;
  panesOnly.panes.findText = "";
  EXPECT_EQ(ParseWindowState(FormatWindowState(panesOnly)), panesOnly);
}

// The text has only the Window and Columns sections. The parts it lacks read as empty widths under
// All and a SavedPanes with nothing set.
TEST(WindowStatePanesText, AFileFromBeforeTheseKeysStillLoads) {
  const SavedWindowState s = ParseWindowState(
      "[Window]\nLeft=1\nTop=2\nWidth=800\nHeight=600\nMaximised=0\n[Columns]\n"
      "Widths=300,1200,60,450,1000,2700,3750,2250,3750,3750\n");
  ASSERT_TRUE(s.place.has_value());
  EXPECT_EQ(s.columnWidths, kWidths);
  EXPECT_TRUE(s.allServersWidths.empty());
  EXPECT_EQ(s.panes, SavedPanes{});
}

struct BadCase {
  const char* line;  // in [Panes] unless it names its own section
  SavedPanes panes;  // what is left of the good keys around it
};

class WindowStatePanesBad : public ::testing::TestWithParam<BadCase> {};

// A bad value takes its own key away and nothing else.
TEST_P(WindowStatePanesBad, DropsTheKeyAlone) {
  // Every case starts from good widths and Shape=1, then appends its line. The widths must always
  // survive, and the panes must match the case.
  const std::string text = std::string("[Columns]\nWidths=300,1200,60,450,1000,2700,3750,2250,"
                                       "3750,3750\n[Panes]\nShape=1\n") +
                           GetParam().line + "\n";
  const SavedWindowState s = ParseWindowState(text);
  EXPECT_EQ(s.columnWidths, kWidths);
  EXPECT_EQ(s.panes, GetParam().panes);
}

// Builds the expected panes: shape on, plus at most one other member set through a pointer to
// member. A null pointer leaves the rest unset.
SavedPanes ShapeAnd(std::optional<bool> SavedPanes::*slot = nullptr, bool on = false) {
  SavedPanes p;
  p.shape = true;
  if (slot != nullptr) p.*slot = on;
  return p;
}

// Worked cases: "Find=1\nFindText=100%" keeps Find but drops FindText, because its "%" has no two
// hex digits after it, and "%4" is likewise cut short. After "Shape=0\nShape=on" the panes equal
// an empty SavedPanes. A bad AllWidths, whether too few widths or 99999, drops only AllWidths.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowStatePanesBad,
    ::testing::Values(BadCase{"Watch=yes", ShapeAnd()}, BadCase{"Decoded=2", ShapeAnd()},
                      BadCase{"Story=-1", ShapeAnd()}, BadCase{"Preview=", ShapeAnd()},
                      BadCase{"Find=1\nFindText=100%", ShapeAnd(&SavedPanes::find, true)},
                      BadCase{"FindText=%zz", ShapeAnd()}, BadCase{"FindText=%4", ShapeAnd()},
                      BadCase{"Shape=0\nShape=on", SavedPanes{}},
                      BadCase{"[Columns]\nAllWidths=1,2,3", ShapeAnd()},
                      BadCase{"[Columns]\nAllWidths=300,1200,60,450,1000,2700,3750,2250,3750,"
                              "3750,99999",
                              ShapeAnd()},
                      BadCase{"Unknown=1", ShapeAnd()}));

// Escaping then unescaping gives back any bytes, including percent signs, control characters and
// high bytes. A bare blank is refused. kMaxSavedFindBytes is the longest text accepted, and one
// byte more gives nullopt.
TEST(WindowStatePanesText, EscapedTextReadsBackAndATooLongOneIsNot) {
  for (const std::string& text : {std::string(), std::string("%%"), std::string("\t\n "),
                                 std::string("\xFF\x80 x")})
    EXPECT_EQ(UnescapeFindText(EscapeFindText(text)), text);
  EXPECT_EQ(UnescapeFindText("a b"), std::nullopt);  // a blank must be escaped
  const std::string longest(sorvane::form::kMaxSavedFindBytes, 'x');
  EXPECT_EQ(UnescapeFindText(longest), longest);
  EXPECT_EQ(UnescapeFindText(longest + "x"), std::nullopt);
}

// ---- A restart -------------------------------------------------------------------

class Restart : public FormTest {
 protected:
  // Three jobs, A, B and C, give a find something to narrow. The fake view passes typed find text
  // to txt_Find_Change, as typing would.
  void SetUp() override {
    WriteJobs(drive, "Mercury\\Queue", {"A", "B", "C"});
    view.onFindText = [this](const std::string& text) { form.txt_Find_Change(text); };
  }

  // A second window over the same files and state folder, loaded.
  struct Second {
    // view is declared before form, so it exists when form is built with it. Sharing the first
    // form's files and launcher makes the second form read the state folder the first one wrote.
    explicit Second(Restart& first) : form(view, first.files, first.launcher) {
      view.onFindText = [this](const std::string& text) { form.txt_Find_Change(text); };
      EXPECT_TRUE(form.Form_Load());
    }
    FakeView view;
    SorvaneForm form;
  };
};

// Opens each pane and types "subject:B$", which leaves only B.QDF. After a restart every pane is
// back, the preview rather than the story, and the find text is applied only after the first scan
// ends, so the note reads "1 of 3".
TEST_F(Restart, ThePanesOpenAtCloseOpenAgainAfterTheFirstScan) {
  Load();
  form.MnuPOPBShape_Click();
  form.MnuPOPBPreview_Click();
  form.MnuPOPBWatch_Click();
  form.MnuPOPBDecoded_Click();
  form.MnuPOPBFind_Click();
  view.SetFindText("subject:B$");
  ASSERT_EQ(Column(grid, QueueCol::kFileName), (std::vector<std::string>{"B.QDF"}));
  form.Form_Unload();

  Second next(*this);
  EXPECT_TRUE(next.form.ShapeOpen());
  EXPECT_TRUE(next.view.previewShown);
  EXPECT_FALSE(next.form.StoryOpen());
  EXPECT_TRUE(next.form.Watching());
  EXPECT_TRUE(next.form.DecodedText());
  EXPECT_TRUE(next.view.menuChecked["MnuPOPBDecoded"]);
  EXPECT_TRUE(next.form.FindBarOpen());
  EXPECT_TRUE(next.view.findShown);
  // The find text is applied to the jobs the first scan found.
  EXPECT_GT(next.view.IndexOf("SetFindText subject:B$"), next.view.IndexOf("SetBusy off"));
  EXPECT_EQ(Column(next.form.MSFlexGrid1, QueueCol::kFileName),
            (std::vector<std::string>{"B.QDF"}));
  EXPECT_EQ(next.view.findNote, "1 of 3");
}

// Only the story is opened, so after a restart the story shows instead of the preview and every
// other pane stays closed.
TEST_F(Restart, ClosedPanesStayClosedAndTheStoryComesBackInsteadOfThePreview) {
  Load();
  form.MnuPOPBStory_Click();
  form.Form_Unload();

  Second next(*this);
  EXPECT_TRUE(next.form.StoryOpen());
  EXPECT_FALSE(next.view.previewShown);
  EXPECT_FALSE(next.form.ShapeOpen());
  EXPECT_FALSE(next.form.FindBarOpen());
  EXPECT_FALSE(next.form.Watching());
  EXPECT_FALSE(next.form.DecodedText());
}

// The settings turn Decoded and Watch on, but values that come only from the settings are not
// stored (nullopt). Toggling both in the second window stores an explicit off, which overrides the
// settings in the third window.
TEST_F(Restart, TheWindowsChoiceWinsOverTheSettingsAndOnlyAChoiceIsKept) {
  support::ScopedSettings settings(SettingsFromText("[Grid]\nDecoded = 1\n[Watch]\nOn = 1\n"));
  Load();
  EXPECT_TRUE(form.DecodedText());
  EXPECT_TRUE(form.Watching());
  form.Form_Unload();
  // As the settings gave them: nothing chosen, nothing kept.
  EXPECT_EQ(ReadWindowState(WindowStatePath()).panes.decoded, std::nullopt);
  EXPECT_EQ(ReadWindowState(WindowStatePath()).panes.watch, std::nullopt);
  {
    Second next(*this);
    next.form.MnuPOPBDecoded_Click();
    next.form.MnuPOPBWatch_Click();
    next.form.Form_Unload();
  }
  Second third(*this);
  EXPECT_FALSE(third.form.DecodedText());
  EXPECT_FALSE(third.form.Watching());
  EXPECT_EQ(third.form.MSFlexGrid1.TextMatrix(1, QueueCol::kSubject), "Subject A");
}

// Two remailer drives, P and Q, let "All" (option 3) add an eleventh column. Widths set there are
// kept apart from the single queue's, survive a scan, and each set comes back under its own choice
// after a restart.
TEST_F(Restart, OneQueuesWidthsAndTheWidthsUnderAllAreKeptApart) {
  support::ScopedSettings settings(SettingsFromText(
      "[Remailers]\nP:\\Mercury = mx1.example.org\nQ:\\Mercury = mx2.example.org\n"));
  support::TempDrive second{'Q'};
  Load();
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetColWidth(c, kWidths[c]);
  form.Option1_Click(3);  // All
  ASSERT_EQ(grid.Cols(), kQueueGridCols + 1);
  for (int c = 0; c < grid.Cols(); ++c) grid.SetColWidth(c, kAllWidths[c]);
  form.cmd_GO_Click();
  EXPECT_EQ(grid.ColWidth(kQueueGridCols), 999);
  form.Option1_Click(1);
  form.Form_Unload();

  const SavedWindowState saved = ReadWindowState(WindowStatePath());
  EXPECT_EQ(saved.columnWidths, kWidths);
  EXPECT_EQ(saved.allServersWidths, kAllWidths);
  Second next(*this);
  std::vector<int> widths;
  for (int c = 0; c < next.form.MSFlexGrid1.Cols(); ++c)
    widths.push_back(next.form.MSFlexGrid1.ColWidth(c));
  EXPECT_EQ(widths, kWidths);
  next.form.Option1_Click(3);
  widths.clear();
  for (int c = 0; c < next.form.MSFlexGrid1.Cols(); ++c)
    widths.push_back(next.form.MSFlexGrid1.ColWidth(c));
  EXPECT_EQ(widths, kAllWidths);
}

// Find=1 is good and kept, while the bad FindText, Shape=7 and Watch=on are dropped. The scan
// still shows all three jobs.
TEST_F(Restart, AHostileStateFileOpensTheWindowAsDesigned) {
  journalHome.folder.Write("sorvane/window.ini",
                           "[Panes]\nFind=1\nFindText=%\nShape=7\nWatch=on\n");
  Load();
  EXPECT_TRUE(form.FindBarOpen());  // its own key was good
  EXPECT_FALSE(form.ShapeOpen());
  EXPECT_FALSE(form.Watching());
  EXPECT_EQ(grid.Rows(), grid.FixedRows() + 3);
}

}  // namespace
}  // namespace form_test
