// "Decoded text": the header columns show the text as the find reads it,
// written again from the kept jobs; sort, selection, flags and the find
// stay; the setting [Grid] Decoded gives the start; the scan and the watch
// write new rows in the texts chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/grid_settings.h"
#include "form_fixture.h"
#include "platform/settings.h"
#include "scan/queue_rows.h"
#include "site_settings.h"

namespace form_test {
namespace {

using sorvane::form::QueueCol;
using sorvane::form::SorvaneForm;
using sorvane::platform::SettingsFromText;

// The item's name serves both for Click by name and as the key into view.menuChecked.
constexpr char kItem[] = "MnuPOPBDecoded";
constexpr char kGesaeuse[] = "Ges\xC3\xA4use";
constexpr char kEncoded[] = "=?UTF-8?B?R2Vzw6R1c2U=?=";
constexpr char kBroken[] = "=?UTF-8?B?R2Vzw6R1c2U";  // no closing "?="

class DecodedText : public FormTest {
 protected:
  // The jobs are only written here; each test calls Load itself, after any settings it needs. The
  // find hook routes the view's text to txt_Find_Change, so SetFindText acts as typing.
  void SetUp() override {
    Write("ENC", kEncoded, "=?iso-8859-1?Q?J=F6rg?= <j@example.org>");
    Write("BRK", kBroken, "brk@example.org");
    Write("ZEB", "Zebra", "zeb@example.org");
    Write("APL", "Apple", "apl@example.org");
    // A folded header: the encoded word on the second line.
    Write("FLD", "Part\r\n =?UTF-8?Q?two_=C3=A9t=C3=A9?=", "fld@example.org");
    view.onFindText = [this](const std::string& text) { form.txt_Find_Change(text); };
  }

  void Write(const std::string& base, const std::string& subject, const std::string& from) {
    JobSpec job = Job(base);
    job.subject = subject;
    job.from = from;
    drive.Write(job);
  }

  // Rows move under sorting and decoding, so a job is found by its file name. -1 means no data row
  // shows it, which the watch test polls for.
  int RowOf(const std::string& name) const {
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      if (grid.TextMatrix(r, QueueCol::kFileName) == name) return r;
    return -1;
  }

  std::string SubjectOf(const std::string& name) const {
    return grid.TextMatrix(RowOf(name), QueueCol::kSubject);
  }

  // The sort command sorts the current column, so the current cell is first put in the header row
  // on the subject column.
  void SortSubjectsAscending() {
    grid.SetRow(0);
    grid.SetCol(QueueCol::kSubject);
    form.MnuPOPHSortA_Click();
  }
};

TEST_F(DecodedText, OffByDefaultTheCellsShowTheHeaderAsStored) {
  Load();
  EXPECT_FALSE(form.DecodedText());
  EXPECT_EQ(SubjectOf("ENC.QDF"), kEncoded);
  EXPECT_EQ(SubjectOf("FLD.QDF"), "Part");  // the first line, as always
  // Asserted first, because operator[] on a missing key would insert false and let the next check
  // pass.
  ASSERT_TRUE(view.menuChecked.count(kItem));
  EXPECT_FALSE(view.menuChecked[kItem]);
}

// A fold may keep its tab; a cell draws a tab as a box, so it shows a blank.
TEST_F(DecodedText, AFoldsTabShowsAsABlank) {
  Write("TAB", "Part\r\n\tthree", "tab@example.org");
  Load();
  ASSERT_TRUE(form.Click(kItem));
  // The fold's CR LF and tab become a single blank between "Part" and "three".
  EXPECT_EQ(SubjectOf("TAB.QDF"), "Part three");
}

TEST_F(DecodedText, TheItemShowsDecodedCellsAndBackWithoutARescan) {
  Load();
  const std::vector<std::string> raw = Column(grid, QueueCol::kSubject);
  // The listing count proves the toggle rewrites cells from the kept jobs without listing files
  // again. The raw column is kept to show that the second click restores it exactly.
  const std::size_t listings = files.listed.size();
  ASSERT_TRUE(form.Click(kItem));
  EXPECT_TRUE(form.DecodedText());
  EXPECT_TRUE(view.menuChecked[kItem]);
  EXPECT_EQ(SubjectOf("ENC.QDF"), kGesaeuse);
  EXPECT_EQ(grid.TextMatrix(RowOf("ENC.QDF"), QueueCol::kFrom), "J\xC3\xB6rg <j@example.org>");
  EXPECT_EQ(SubjectOf("BRK.QDF"), kBroken);  // a broken word stays as written
  EXPECT_EQ(SubjectOf("FLD.QDF"), "Part two \xC3\xA9t\xC3\xA9");  // the whole value
  EXPECT_EQ(SubjectOf("ZEB.QDF"), "Zebra");
  EXPECT_EQ(files.listed.size(), listings);  // nothing listed again

  ASSERT_TRUE(form.Click(kItem));
  EXPECT_FALSE(view.menuChecked[kItem]);
  EXPECT_EQ(Column(grid, QueueCol::kSubject), raw);
}

TEST_F(DecodedText, TheSortFollowsTheNewTextsAndSelectionAndFlagsStay) {
  Load();
  SortSubjectsAscending();
  // "=?UTF-8?B?R2V..." sorts before "Apple" as stored ...
  EXPECT_LT(RowOf("ENC.QDF"), RowOf("APL.QDF"));
  const int before = RowOf("ENC.QDF");
  Select(grid, {before, QueueCol::kFileName, before, QueueCol::kFileName});
  form.MnuPOPBFlag_Click();
  // The ENC row is flagged and selected before decoding. Its move then tests that the current row,
  // the selection and the flag picture follow the job, not the row number.
  form.MnuPOPBDecoded_Click();
  // ... and "Gesäuse" after it once decoded; the broken word stays first.
  EXPECT_EQ(Column(grid, QueueCol::kSubject),
            (std::vector<std::string>{kBroken, "Apple", kGesaeuse, "Part two \xC3\xA9t\xC3\xA9",
                                      "Zebra"}));
  // The "+" marker stays on the subject header, so the re-sort is still ascending.
  EXPECT_EQ(Headers(grid), HeadersMarked(QueueCol::kSubject, '+'));
  const int enc = RowOf("ENC.QDF");
  EXPECT_EQ(grid.Row(), enc);
  EXPECT_EQ(grid.RowSel(), enc);
  EXPECT_EQ(grid.Col(), QueueCol::kFileName);
  // A picture in the kRe column marks a flag; only the ENC row may carry one.
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
    EXPECT_EQ(grid.PictureAt(r, QueueCol::kRe) != 0, r == enc) << r;
}

TEST_F(DecodedText, TheTooltipShowsTheDecodedCell) {
  Load();
  grid.SetMouseCell(RowOf("ENC.QDF"), QueueCol::kSubject);
  form.MSFlexGrid1_MouseMove(0, 0, 0, 0);
  EXPECT_EQ(grid.ToolTipText(), kEncoded);
  form.MnuPOPBDecoded_Click();  // the pointer has not moved: its tooltip follows
  EXPECT_EQ(grid.ToolTipText(), grid.TextMatrix(grid.MouseRow(), QueueCol::kSubject));
  grid.SetMouseCell(RowOf("ENC.QDF"), QueueCol::kSubject);
  form.MSFlexGrid1_MouseMove(0, 0, 0, 0);
  EXPECT_EQ(grid.ToolTipText(), kGesaeuse);
}

TEST_F(DecodedText, HiddenRowsAreWrittenAgainAndTheFindStays) {
  Load();
  form.MnuPOPBFind_Click();
  view.SetFindText("subject:Ges");
  // The find already matches the decoded text: "Ges" is not in ENC's stored subject, yet its row
  // is the one shown.
  ASSERT_EQ(Column(grid, QueueCol::kFileName), (std::vector<std::string>{"ENC.QDF"}));
  form.MnuPOPBDecoded_Click();
  EXPECT_EQ(Column(grid, QueueCol::kSubject), (std::vector<std::string>{kGesaeuse}));
  EXPECT_EQ(view.findNote, "1 of 5");
  form.FindBar_Close();
  // Closing the find brings back the four hidden rows, and they too were written again while
  // hidden.
  ASSERT_EQ(grid.Rows(), grid.FixedRows() + 5);
  EXPECT_EQ(SubjectOf("FLD.QDF"), "Part two \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(grid.TextMatrix(RowOf("ENC.QDF"), QueueCol::kFrom), "J\xC3\xB6rg <j@example.org>");
}

TEST_F(DecodedText, TheSettingDecidesTheStartAndTheScanWritesDecodedRows) {
  // ScopedSettings holds the given settings for this test only. "Decoded = yes" makes Load start
  // in decoded texts, and cmd_GO's rescan keeps them.
  support::ScopedSettings settings(SettingsFromText("[Grid]\nDecoded = yes\n"));
  Load();
  EXPECT_TRUE(form.DecodedText());
  EXPECT_TRUE(view.menuChecked[kItem]);
  EXPECT_EQ(SubjectOf("ENC.QDF"), kGesaeuse);
  form.cmd_GO_Click();
  EXPECT_EQ(SubjectOf("ENC.QDF"), kGesaeuse);
}

TEST_F(DecodedText, TheWatchWritesNewRowsInTheTextsChosen) {
  Load();
  form.MnuPOPBDecoded_Click();
  form.MnuPOPBWatch_Click();
  // The watch is on and has ticked once before the job is written, so the NEW row can only come
  // from the watch.
  form.tmr_Watch_Timer();
  JobSpec job = Job("NEW");
  job.subject = kEncoded;
  drive.Write(job);
  TickUntil([&] { return RowOf("NEW.QDF") >= 0; });
  // Asserted so SubjectOf never looks up row -1 if the polling gave up.
  ASSERT_GE(RowOf("NEW.QDF"), 0);
  EXPECT_EQ(SubjectOf("NEW.QDF"), kGesaeuse);
}

// ---- The cell rule ------------------------------------------------------------------

TEST(HeaderCell, AnUnreadableJobShowsNothingAndALongValueIsCutBeforeACharacter) {
  // Decoded cells read job.Unfolded and raw cells the stored field, so the two subjects are set
  // apart to tell them apart.
  sorvane::queue::QueueJobInfo job;
  job.Subject = "first";
  // kMaxHeaderCellBytes - 1 bytes of "x", then a two-byte character that would end one byte past
  // the limit, then "z".
  job.Unfolded.Subject = std::string(sorvane::scan::kMaxHeaderCellBytes - 1, 'x') + "\xC3\xA9z";
  const auto decoded = sorvane::scan::HeaderCells::kDecoded;
  const std::string cell = sorvane::scan::HeaderCell(job, QueueCol::kSubject, decoded);
  // "é" would straddle the limit: the cell ends before it.
  EXPECT_EQ(cell, std::string(sorvane::scan::kMaxHeaderCellBytes - 1, 'x'));
  EXPECT_EQ(sorvane::scan::HeaderCell(job, QueueCol::kSubject, sorvane::scan::HeaderCells::kRaw),
            "first");
  // The size column takes no header text, so it gives an empty cell.
  EXPECT_EQ(sorvane::scan::HeaderCell(job, QueueCol::kSize, decoded), "");
  job.ReadError = "cannot be read";
  // A read error empties the cell even though the fields still hold text.
  EXPECT_EQ(sorvane::scan::HeaderCell(job, QueueCol::kSubject, decoded), "");
}

// ---- [Grid] in the settings file --------------------------------------------------

struct GridCase {
  // The settings file's text, the decoded flag it must yield, and the warnings in file order.
  const char* text;
  bool decoded;
  std::vector<std::string> problems;
};

class GridSettingsTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridSettingsTest, ParsesOrNamesTheLine) {
  const GridCase& c = GetParam();
  const sorvane::platform::SiteSettings s = SettingsFromText(c.text);
  // The parse's own warnings are copied first, and ReadGridSettings adds its own after them.
  sorvane::platform::SettingsWarnings warnings = s.warnings;
  const sorvane::form::GridSettings read = sorvane::form::ReadGridSettings(s, warnings);
  EXPECT_EQ(sorvane::platform::InFileOrder(std::move(warnings)), c.problems);
  EXPECT_EQ(read.decoded, c.decoded);
}

// In these cases, empty text gives off. Section, key and value ignore letter case. Of two valid
// lines the later wins. An invalid value is ignored and the earlier 1 stays. An unknown key is
// named along with the known ones.
INSTANTIATE_TEST_SUITE_P(
    Lines, GridSettingsTest,
    ::testing::Values(
        GridCase{"", false, {}}, GridCase{"[Grid]\nDecoded = 1\n", true, {}},
        GridCase{"[grid]\ndecoded = TRUE", true, {}},
        GridCase{"[Grid]\nDecoded = yes\nDecoded = no", false, {}},
        GridCase{"[Grid]\nDecoded = 1\nDecoded = sometimes",
                 true,
                 {"site.ini:3: [Grid] Decoded must be 1, 0, yes, no, true or false, not "
                  "\"sometimes\"; line ignored"}},
        GridCase{"[Grid]\nRaw = 1", false,
                 {"site.ini:2: unknown key \"Raw\" in [Grid] (known: Decoded, HighContrast); "
                  "line ignored"}}));

}  // namespace
}  // namespace form_test
