// The grid's pointer and key events as the form decides them: header clicks
// sort, right and middle clicks open the popups without touching the
// selection, the Delete key deletes the selection's jobs, a double-click on
// column 0 or 3 opens the data file, the tooltip follows the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"

namespace form_test {
namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;
constexpr int kDeleteKey = 46;

// What the grid control makes of a left press before it raises MouseDown:
// a data cell becomes current; a row number selects its row, a header cell
// its column, the corner everything. The form's rules must hold whatever the
// control did.
void GridOwnLeftPress(FlexGridModel& g, int r, int c) {
  const int row = r == 0 ? g.FixedRows() : r;
  const int col = c == 0 ? g.FixedCols() : c;
  g.SetRow(row);
  g.SetCol(col);
  g.SetRowSel(r == 0 ? g.Rows() - 1 : row);
  g.SetColSel(c == 0 ? g.Cols() - 1 : col);
}

// A click as the view delivers it: the grid sets the cell under the pointer
// (and moves its own selection on a left press), then MouseDown, MouseUp.
void ClickCell(SorvaneForm& form, int r, int c, int button = kLeft, int shift = 0) {
  auto& g = form.MSFlexGrid1;
  g.SetMouseCell(r, c);
  if (button == kLeft) GridOwnLeftPress(g, r, c);
  form.MSFlexGrid1_MouseDown(button, shift, 10, 10);
  form.MSFlexGrid1_MouseUp(button, shift, 10, 10);
}

// Press, release, double-click, release.
void DoubleClickCell(SorvaneForm& form, int r, int c) {
  ClickCell(form, r, c);
  form.MSFlexGrid1_DblClick();
  form.MSFlexGrid1_MouseUp(kLeft, 0, 10, 10);
}

// A press on one cell, a drag to another, the release there.
void Drag(SorvaneForm& form, int fromRow, int fromCol, int toRow, int toCol) {
  auto& g = form.MSFlexGrid1;
  g.SetMouseCell(fromRow, fromCol);
  GridOwnLeftPress(g, fromRow, fromCol);
  form.MSFlexGrid1_MouseDown(kLeft, 0, 10, 10);
  g.SetMouseCell(toRow, toCol);
  g.SetRowSel(toRow);
  g.SetColSel(toCol);
  form.MSFlexGrid1_MouseMove(kLeft, 0, 20, 20);
  form.MSFlexGrid1_MouseUp(kLeft, 0, 20, 20);
}

// A move without a button held; (-1, -1) is outside every cell.
void MoveTo(SorvaneForm& form, int r, int c) {
  form.MSFlexGrid1.SetMouseCell(r, c);
  form.MSFlexGrid1_MouseMove(0, 0, 30, 30);
}

// Jobs A..E with distinct senders; listed in name order.
void WriteFiveJobs(const QueueDrive& drive) {
  const char* const froms[] = {"eve@x.org", "carol@x.org", "dave@x.org", "alice@x.org",
                               "bob@x.org"};
  for (int i = 0; i < 5; ++i) {
    JobSpec job = Job(std::string(1, static_cast<char>('A' + i)));
    job.from = froms[i];
    job.subject = "Subject of " + job.base;
    WriteJob(drive, job);
  }
}

const std::vector<std::string> kScanOrder{"A.QDF", "B.QDF", "C.QDF", "D.QDF", "E.QDF"};

using GridEvents = FormTest;

// Sizes 9, 10 and 100 must order by value, and only the marker may change.
TEST_F(GridEvents, HeaderClicksAlternateTheSizeSort) {
  WriteSizedJobs(drive);
  Load();
  EXPECT_EQ(Column(grid, 4), (std::vector<std::string>{"100", "9", "10"}));

  const struct {
    char marker;
    std::vector<std::string> sizes;
    std::vector<std::string> names;
  } steps[] = {
      {'+', {"9", "10", "100"}, {"B.QDF", "C.QDF", "A.QDF"}},
      {'-', {"100", "10", "9"}, {"A.QDF", "C.QDF", "B.QDF"}},
      {'+', {"9", "10", "100"}, {"B.QDF", "C.QDF", "A.QDF"}},
  };
  for (const auto& step : steps) {
    ClickCell(form, 0, 4);
    EXPECT_EQ(Headers(grid), HeadersMarked(4, step.marker));
    EXPECT_EQ(Column(grid, 4), step.sizes);
    EXPECT_EQ(Column(grid, 1), step.names);  // whole rows move
    EXPECT_EQ(SelectionOf(grid), (Selection{0, 4, 0, 4}));
  }
  EXPECT_TRUE(view.popups.empty());
}

TEST_F(GridEvents, ClickOnAnotherHeaderMovesTheMarker) {
  WriteFiveJobs(drive);
  Load();
  ClickCell(form, 0, 4);
  EXPECT_EQ(Headers(grid), HeadersMarked(4, '+'));
  ClickCell(form, 0, 7);
  EXPECT_EQ(Headers(grid), HeadersMarked(7, '+'));
  EXPECT_EQ(Column(grid, 7), (std::vector<std::string>{"alice@x.org", "bob@x.org", "carol@x.org",
                                                       "dave@x.org", "eve@x.org"}));
  EXPECT_EQ(Column(grid, 1),
            (std::vector<std::string>{"D.QDF", "E.QDF", "B.QDF", "C.QDF", "A.QDF"}));
}

using OtherButton = FormTestWithParam<int>;

// The clicked header cell becomes current without sorting; "Sort -" chosen
// from the popup then acts on that column, not on the one current before.
TEST_P(OtherButton, OnTheHeaderOpensHeaderAndMakesTheCellCurrent) {
  WriteFiveJobs(drive);
  Load();
  Select(grid, {2, 4, 4, 6});
  std::vector<Selection> atPopup;
  std::vector<std::vector<std::string>> headersAtPopup;
  view.onShowPopup = [&](Popup) {
    atPopup.push_back(SelectionOf(grid));
    headersAtPopup.push_back(Headers(grid));
    EXPECT_EQ(Column(grid, 1), kScanOrder);
    EXPECT_TRUE(form.Click("MnuPOPHSortD"));
  };

  ClickCell(form, 0, 7, GetParam());

  EXPECT_EQ(view.popups, (std::vector<Popup>{Popup::MnuPOPH}));
  ASSERT_EQ(atPopup.size(), 1u);
  EXPECT_EQ(atPopup[0], (Selection{0, 7, 0, 7}));
  EXPECT_EQ(headersAtPopup[0], kHeaders);
  EXPECT_EQ(Headers(grid), HeadersMarked(7, '-'));
  EXPECT_EQ(Column(grid, 7), (std::vector<std::string>{"eve@x.org", "dave@x.org", "carol@x.org",
                                                       "bob@x.org", "alice@x.org"}));
}

// "Delete" chosen from the popup deletes the selection as it stood, not the
// row under the pointer.
TEST_P(OtherButton, OnADataRowOpensBodyAndKeepsTheSelection) {
  WriteFiveJobs(drive);
  Load();
  const Selection before{3, 6, 2, 4};
  Select(grid, before);
  std::vector<Selection> atPopup;
  view.onShowPopup = [&](Popup) {
    atPopup.push_back(SelectionOf(grid));
    EXPECT_TRUE(form.Click("MnuPOPBDelete"));
  };

  ClickCell(form, 5, 7, GetParam());

  EXPECT_EQ(view.popups, (std::vector<Popup>{Popup::MnuPOPB}));
  EXPECT_EQ(atPopup, (std::vector<Selection>{before}));
  for (const char* base : {"B", "C"}) {
    EXPECT_FALSE(drive.Exists(QueueFile(std::string(base) + ".QDF"))) << base;
    EXPECT_FALSE(drive.Exists(QueueFile(std::string(base) + ".QCF"))) << base;
  }
  for (const char* base : {"A", "D", "E"}) {
    EXPECT_TRUE(drive.Exists(QueueFile(std::string(base) + ".QDF"))) << base;
  }
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A.QDF", "D.QDF", "E.QDF"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, OtherButton, ::testing::Values(kRight, kMiddle),
                         [](const auto& info) {
                           return std::string(info.param == kRight ? "right" : "middle");
                         });

TEST_F(GridEvents, LeftClickOnADataRowOpensNothing) {
  WriteFiveJobs(drive);
  Load();
  ClickCell(form, 3, 6);
  EXPECT_TRUE(view.popups.empty());
  EXPECT_EQ(SelectionOf(grid), (Selection{3, 6, 3, 6}));
  EXPECT_EQ(Headers(grid), kHeaders);
  EXPECT_EQ(Column(grid, 1), kScanOrder);
  EXPECT_TRUE(launcher.lines.empty());
}

struct ReleaseCase {
  const char* name;
  int toRow, toCol;
  Selection expected;
};

using ReleaseOnHeaderOrRowNumber = FormTestWithParam<ReleaseCase>;

// A drag from a data cell released on the header row leaves the header row
// current; released on column 0 it leaves column 0 current.
TEST_P(ReleaseOnHeaderOrRowNumber, MakesThemCurrent) {
  const ReleaseCase& c = GetParam();
  WriteFiveJobs(drive);
  Load();
  Drag(form, 3, 5, c.toRow, c.toCol);
  EXPECT_EQ(SelectionOf(grid), c.expected);
  EXPECT_EQ(Headers(grid), kHeaders);
  EXPECT_TRUE(view.popups.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseOnHeaderOrRowNumber,
    ::testing::Values(ReleaseCase{"onto_the_header_row", 0, 5, {0, 5, 0, 5}},
                      ReleaseCase{"onto_column_0", 3, 0, {3, 0, 3, 0}},
                      ReleaseCase{"onto_the_corner", 0, 0, {0, 0, 0, 0}},
                      ReleaseCase{"within_the_data", 5, 6, {3, 5, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a header click the selection lies in the header row, so the
// selection rectangle holds no row.
TEST_F(GridEvents, DeleteKeyAfterAHeaderClickDeletesNothing) {
  WriteFiveJobs(drive);
  Load();
  ClickCell(form, 0, 1);
  form.MSFlexGrid1_KeyUp(kDeleteKey, 0);
  EXPECT_EQ(drive.List("Mercury\\Queue").size(), 10u);
  EXPECT_EQ(grid.Rows(), 6);
  EXPECT_TRUE(files.deleted.empty());
}

using DeleteKey = FormTestWithParam<int>;

// Delete, Shift+Delete and Ctrl+Delete alike.
TEST_P(DeleteKey, DeletesTheSelectedJobs) {
  WriteFiveJobs(drive);
  Load();
  ClickCell(form, 2, 3);
  grid.SetRowSel(4);  // Shift+click on (4, 5), as the grid extends its selection
  grid.SetColSel(5);
  ASSERT_EQ(SelectionOf(grid), (Selection{2, 3, 4, 5}));

  form.MSFlexGrid1_KeyUp(kDeleteKey, GetParam());
  EXPECT_EQ(drive.List("Mercury\\Queue"),
            (std::vector<std::string>{"A.QCF", "A.QDF", "E.QCF", "E.QDF"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"A.QDF", "E.QDF"}));
}

INSTANTIATE_TEST_SUITE_P(ShiftStates, DeleteKey, ::testing::Values(0, 1, 2, 3));

// Every other key keeps the grid's own handling: nothing of the form's.
TEST_F(GridEvents, OtherKeysDeleteNothing) {
  WriteFiveJobs(drive);
  Load();
  Select(grid, {2, 3, 4, 5});
  for (int key : {8, 13, 32, 45, 65, 110}) form.MSFlexGrid1_KeyUp(key, 0);
  EXPECT_EQ(drive.List("Mercury\\Queue").size(), 10u);
  EXPECT_EQ(Column(grid, 1), kScanOrder);
  EXPECT_EQ(SelectionOf(grid), (Selection{2, 3, 4, 5}));
}

struct DoubleClickCase {
  const char* name;
  int row, col;
  std::vector<std::string> lines;
};

const std::vector<std::string> kOpensC{"EditPad.exe P:\\Mercury\\Queue\\C.QDF"};

using DoubleClick = FormTestWithParam<DoubleClickCase>;

TEST_P(DoubleClick, OpensTheDataFileOnlyFromColumn0Or3) {
  const DoubleClickCase& c = GetParam();
  WriteFiveJobs(drive);
  Load();
  DoubleClickCell(form, c.row, c.col);
  EXPECT_EQ(launcher.lines, c.lines);
  EXPECT_TRUE(view.popups.empty());
}

INSTANTIATE_TEST_SUITE_P(Cells, DoubleClick,
                         ::testing::Values(DoubleClickCase{"row_number", 3, 0, kOpensC},
                                           DoubleClickCase{"Re", 3, 3, kOpensC},
                                           DoubleClickCase{"QIF", 3, 2, {}},
                                           DoubleClickCase{"Size", 3, 4, {}},
                                           DoubleClickCase{"Subject", 3, 6, {}},
                                           DoubleClickCase{"ReturnPath", 3, 9, {}},
                                           DoubleClickCase{"header_Re", 0, 3, {}},
                                           DoubleClickCase{"header_corner", 0, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The single empty row of an empty queue still opens "folder\".
TEST_F(GridEvents, DoubleClickOnTheEmptyQueueRow) {
  Load();
  ASSERT_EQ(grid.TextMatrix(1, 0), "001");
  DoubleClickCell(form, 1, 0);
  EXPECT_EQ(launcher.lines, (std::vector<std::string>{"EditPad.exe P:\\Mercury\\Queue\\"}));
}

// The tooltip is the full text of the data cell under the pointer, and empty
// over the header row, column 0 and outside the cells.
TEST_F(GridEvents, ToolTipFollowsThePointer) {
  WriteFiveJobs(drive);
  Load();
  ASSERT_EQ(grid.TextMatrix(2, 6), "Subject of B");
  const Selection before = SelectionOf(grid);

  const struct {
    int row, col;
    const char* tip;
  } moves[] = {
      {2, 6, "Subject of B"}, {2, 0, ""},   {4, 7, "alice@x.org"}, {0, 7, ""},
      {5, 1, "E.QDF"},        {-1, -1, ""}, {3, 6, "Subject of C"}, {6, 1, ""},
      {3, 8, "bob@example.com"}, {2, 10, ""}, {1, 9, "<eve@x.org>"}, {0, 0, ""},
  };
  for (const auto& m : moves) {
    MoveTo(form, m.row, m.col);
    EXPECT_EQ(grid.ToolTipText(), m.tip) << m.row << "," << m.col;
  }
  // Moving the pointer selects nothing.
  EXPECT_EQ(SelectionOf(grid), before);
}

}  // namespace
}  // namespace form_test
