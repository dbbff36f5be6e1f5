// The grid model's cells, shape, selection, layout, pictures and rows.
// The generic sort has its own file.
#include "grid/flex_grid_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid_selection.h"

namespace {

namespace g = sorvane::grid;

using grid_test::Sel;
using grid_test::SelOf;
using grid_test::Select;

// Every cell of `row` written as "r<row>c<col>", so moved rows show.
void Label(g::FlexGridModel& grid) {
  // The loop covers fixed row 0 and column 0 too, so a test can tell which original row ended up
  // at each index; for example, row 2, column 1 reads "r2c1".
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Cols(); ++c)
      grid.SetTextMatrix(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
}

// Reads one column from the top, header included, so a test can compare the whole row order after
// a shape change in one comparison.
std::vector<std::string> Column(const g::FlexGridModel& grid, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < grid.Rows(); ++r) out.push_back(grid.TextMatrix(r, col));
  return out;
}

// ---- Selection: collapse, order, clamping ------------------------------------

// One write applied to the grid, named for the failure message.
struct Write {
  const char* name;
  // Runs exactly one setter on the grid, so each case's writes happen one at a time and in their
  // listed order.
  std::function<void(g::FlexGridModel&)> apply;
};

// Describes one case: the start selection, the setter calls made in order, and the Row, Col,
// RowSel, ColSel values expected afterwards.
struct SelectionCase {
  const char* name;
  Sel start;
  std::vector<Write> writes;
  Sel expected;
};

// Each factory captures its value by copy, so a Write built here keeps its own number after the
// call returns.
Write Row(int v) { return {"Row", [v](g::FlexGridModel& m) { m.SetRow(v); }}; }
Write Col(int v) { return {"Col", [v](g::FlexGridModel& m) { m.SetCol(v); }}; }
Write RowSel(int v) { return {"RowSel", [v](g::FlexGridModel& m) { m.SetRowSel(v); }}; }
Write ColSel(int v) { return {"ColSel", [v](g::FlexGridModel& m) { m.SetColSel(v); }}; }

// Writing Row or Col collapses the corner onto the current cell: {2,1,5,4} with Row(3) becomes
// {3,1,3,1}. RowSel and ColSel then stretch the block, so the cell must be written before the
// corner. Every value clamps into 0..Rows-1 or 0..Cols-1, so on 8x6, Row(99) gives 7 and Col(42)
// gives 5.
TEST(FlexGridSelection, WritesCollapseAndClamp) {
  // Grid of 8 rows x 6 columns throughout.
  const std::vector<SelectionCase> cases = {
      {"Row collapses a block", {2, 1, 5, 4}, {Row(3)}, {3, 1, 3, 1}},
      {"Col collapses a block", {2, 1, 5, 4}, {Col(2)}, {2, 2, 2, 2}},
      {"Row to the same value still collapses", {2, 1, 5, 4}, {Row(2)}, {2, 1, 2, 1}},
      {"restore order keeps the block", {1, 1, 1, 1}, {Row(3), Col(2), RowSel(6), ColSel(5)},
       {3, 2, 6, 5}},
      {"corner written before the cell is lost", {1, 1, 1, 1},
       {RowSel(6), ColSel(5), Row(3), Col(2)}, {3, 2, 3, 2}},
      {"corner above and left of the cell", {1, 1, 1, 1}, {Row(6), Col(5), RowSel(1), ColSel(0)},
       {6, 5, 1, 0}},
      {"corner alone leaves the cell", {4, 3, 4, 3}, {RowSel(7), ColSel(1)}, {4, 3, 7, 1}},
      {"header row and column 0 can be current", {4, 3, 6, 5}, {Row(0), Col(0)}, {0, 0, 0, 0}},
      {"negative values clamp to 0", {4, 3, 4, 3}, {Row(-3), Col(-1)}, {0, 0, 0, 0}},
      {"large values clamp to the last row and column", {1, 1, 1, 1}, {Row(99), Col(42)},
       {7, 5, 7, 5}},
      {"corner values clamp", {2, 2, 2, 2}, {RowSel(1000), ColSel(-7)}, {2, 2, 7, 0}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh grid of 8 rows by 6 columns with one fixed row and one fixed column,
    // so no case sees an earlier case's selection.
    g::FlexGridModel grid(8, 6, 1, 1);
    Select(grid, c.start);
    // ASSERT stops the test here, because a start selection that did not take would make the
    // expected value meaningless.
    ASSERT_EQ(SelOf(grid), c.start) << c.name;
    // The writes are applied in list order; the "restore order" and "corner written before the
    // cell" cases differ only in that order.
    for (const auto& w : c.writes) w.apply(grid);
    EXPECT_EQ(SelOf(grid), c.expected) << c.name;
  }
}

// The listener counts writes, not changed values. Removing row 1 moves Row from 3 to 2 and RowSel
// from 5 to 4, yet fires once. Shrinking to 5 rows clamps RowSel 5 to 4 and fires once; 6 rows
// still hold row 5, so nothing fires. Removing row 3 leaves Row at 3 but moves RowSel from 5 to 4,
// which is why that case expects one call.
TEST(FlexGridSelection, SelChangeFiresOncePerWriteThatChangesAValue) {
  struct Case {
    const char* name;
    std::function<void(g::FlexGridModel&)> act;
    int expectedCalls;
  };
  // Start of every case: 10 rows x 5 columns, selection (3,2)-(5,4).
  const std::vector<Case> cases = {
      {"Row to a new row", [](auto& m) { m.SetRow(4); }, 1},
      {"Row to the same row collapses the block", [](auto& m) { m.SetRow(3); }, 1},
      {"RowSel unchanged", [](auto& m) { m.SetRowSel(5); }, 0},
      {"ColSel unchanged", [](auto& m) { m.SetColSel(4); }, 0},
      {"RowSel changed", [](auto& m) { m.SetRowSel(6); }, 1},
      {"RowSel beyond the grid clamps to a new value", [](auto& m) { m.SetRowSel(50); }, 1},
      // Row collapses the block onto (3,2), so Col 2 changes nothing.
      {"four writes that restore the same block", [](auto& m) {
         m.SetRow(3); m.SetCol(2); m.SetRowSel(5); m.SetColSel(4); }, 3},
      {"collapsed cell written again", [](auto& m) {
         m.SetRow(3); m.SetCol(2); m.SetRow(3); m.SetCol(2); }, 1},
      {"text, layout, pictures and sort", [](auto& m) {
         // None of these calls touches the current cell or the corner, so all of them together
         // fire the selection listener zero times.
         m.SetTextMatrix(4, 3, "x"); m.SetColWidth(1, 500); m.SetFormatString(">|<");
         m.SetCellPicture(9); m.Sort(g::kSortGenericAscending); m.Clear();
         m.SetToolTipText("t"); m.AddItem("new"); }, 0},
      {"growing Rows", [](auto& m) { m.SetRows(20); }, 0},
      {"shrinking Rows below the block clamps it", [](auto& m) { m.SetRows(5); }, 1},
      {"shrinking Rows to just hold the block", [](auto& m) { m.SetRows(6); }, 0},
      {"shrinking Cols clamps the block", [](auto& m) { m.SetCols(3); }, 1},
      {"removing a row below the block", [](auto& m) { m.RemoveItem(8); }, 0},
      {"removing a row above the block moves it up", [](auto& m) { m.RemoveItem(1); }, 1},
      {"removing a row inside the block moves its corner", [](auto& m) { m.RemoveItem(4); }, 1},
      {"removing the corner row keeps its index", [](auto& m) { m.RemoveItem(5); }, 0},
      {"removing the current row keeps the index", [](auto& m) { m.RemoveItem(3); }, 1},
  };
  for (const auto& c : cases) {
    // A fresh 10x5 grid per case, selected as (3,2)-(5,4).
    g::FlexGridModel grid(10, 5, 1, 1);
    Select(grid, {3, 2, 5, 4});
    int calls = 0;
    // The listener is attached after Select, so the writes that build the start selection are not
    // counted.
    grid.SetSelChangeListener([&] { ++calls; });
    c.act(grid);
    EXPECT_EQ(calls, c.expectedCalls) << c.name;
  }
}

// The listener is called after the new value is stored: from the fresh (0,0) selection, SetRow(4)
// is seen as {4,0,4,0}, and RowSel(7) then as {4,0,7,0}.
TEST(FlexGridSelection, ListenerSeesTheNewValues) {
  g::FlexGridModel grid(10, 5, 1, 1);
  std::vector<Sel> seen;
  grid.SetSelChangeListener([&] { seen.push_back(SelOf(grid)); });
  grid.SetRow(4);
  grid.SetRowSel(7);
  const std::vector<Sel> expected = {{4, 0, 4, 0}, {4, 0, 7, 0}};
  EXPECT_EQ(seen, expected);
}

// ---- Change listener -----------------------------------------------------------

TEST(FlexGridChange, FiresOnEveryContentShapeAndLayoutChange) {
  // Each act is paired with its name so that a failing expectation can name it.
  const std::vector<std::pair<const char*, std::function<void(g::FlexGridModel&)>>> acts = {
      {"SetTextMatrix", [](auto& m) { m.SetTextMatrix(1, 1, "x"); }},
      {"Clear", [](auto& m) { m.Clear(); }},
      {"SetRows", [](auto& m) { m.SetRows(9); }},
      {"SetCols", [](auto& m) { m.SetCols(2); }},
      {"SetFormatString", [](auto& m) { m.SetFormatString(">"); }},
      {"SetColWidth", [](auto& m) { m.SetColWidth(2, 300); }},
      {"SetCellPicture", [](auto& m) { m.SetCellPicture(5); }},
      {"SetCellPictureAlignment", [](auto& m) { m.SetCellPictureAlignment(g::kPictureRightCenter); }},
      {"Sort", [](auto& m) { m.Sort(g::kSortGenericDescending); }},
      {"AddItem", [](auto& m) { m.AddItem("x"); }},
      {"RemoveItem", [](auto& m) { m.RemoveItem(2); }},
      {"SetToolTipText", [](auto& m) { m.SetToolTipText("tip"); }},
  };
  for (const auto& [name, act] : acts) {
    // The labelled cells give Clear and Sort some content to change.
    g::FlexGridModel grid(5, 4, 1, 1);
    Label(grid);
    int calls = 0;
    grid.SetChangeListener([&] { ++calls; });
    act(grid);
    // The check asks only for at least one call, so an act may notify more than once.
    EXPECT_GE(calls, 1) << name;
  }
}

// ---- Several listeners -------------------------------------------------------------

// A view and the form both listen: each kind of event reaches every listener,
// in the order they were added, the Set* slot among them.
TEST(FlexGridListeners, EveryListenerHearsEachEventInOrder) {
  g::FlexGridModel grid(10, 5, 1, 1);
  std::vector<std::string> heard;
  // The connections are kept in locals because dropping a connection disconnects its listener, as
  // DroppedConnectionsStopListening shows.
  auto view = grid.AddSelChangeListener([&] { heard.push_back("view sel"); });
  grid.SetSelChangeListener([&] { heard.push_back("slot sel"); });
  auto form = grid.AddSelChangeListener([&] { heard.push_back("form sel"); });
  auto viewChange = grid.AddChangeListener([&] { heard.push_back("view change"); });
  grid.SetChangeListener([&] { heard.push_back("slot change"); });
  // SetRow reaches only the selection listeners and SetTextMatrix reaches only the change
  // listeners; the expected list holds no cross-over events.
  grid.SetRow(3);
  grid.SetTextMatrix(1, 1, "x");
  const std::vector<std::string> expected = {"view sel", "slot sel", "form sel", "view change",
                                             "slot change"};
  EXPECT_EQ(heard, expected);
}

// The second SetSelChangeListener call replaces the first, so first never runs. Setting nullptr
// empties the slot. The added listener hears both SetRow calls (2), while second hears only
// SetRow(2) (1).
TEST(FlexGridListeners, SetReplacesOnlyItsSlot) {
  g::FlexGridModel grid(10, 5, 1, 1);
  int added = 0, first = 0, second = 0;
  auto connection = grid.AddSelChangeListener([&] { ++added; });
  grid.SetSelChangeListener([&] { ++first; });
  grid.SetSelChangeListener([&] { ++second; });
  grid.SetRow(2);
  grid.SetSelChangeListener(nullptr);
  grid.SetRow(3);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(FlexGridListeners, DroppedConnectionsStopListening) {
  g::FlexGridModel grid(10, 5, 1, 1);
  int kept = 0, dropped = 0, disconnected = 0, movedAway = 0;
  // This covers four ways a connection can end: kept alive, destroyed at the end of a scope,
  // disconnected explicitly, or moved and then overwritten.
  auto keep = grid.AddChangeListener([&] { ++kept; });
  { auto scoped = grid.AddChangeListener([&] { ++dropped; }); }
  auto explicitly = grid.AddChangeListener([&] { ++disconnected; });
  explicitly.Disconnect();
  auto source = grid.AddChangeListener([&] { ++movedAway; });
  // The move hands the registration to target, so movedAway keeps hearing events through target.
  g::ListenerConnection target = std::move(source);
  source.Disconnect();  // the moved-from connection owns nothing any more
  // First event: only kept and movedAway hear it, once each.
  grid.SetTextMatrix(1, 1, "x");
  target = g::ListenerConnection();  // assigning over a connection drops it
  // Second event: movedAway's connection is gone, so only kept reaches 2.
  grid.SetTextMatrix(1, 1, "y");
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(disconnected, 0);
  EXPECT_EQ(movedAway, 1);
}

// A listener may drop itself or another one while the listeners are called,
// and add a new one; nothing dangles and the next event sees the new set.
TEST(FlexGridListeners, ChangesFromInsideAListener) {
  // On SetRow(2), self runs first and disconnects both itself and other before other's turn, so
  // other is never heard. The late listener that self adds is already called later in that same
  // event. SetRow(3) then reaches only late, which gives "self", "late", "late".
  g::FlexGridModel grid(10, 5, 1, 1);
  std::vector<std::string> heard;
  g::ListenerConnection self, other, late;
  self = grid.AddSelChangeListener([&] {
    heard.push_back("self");
    self.Disconnect();
    other.Disconnect();
    late = grid.AddSelChangeListener([&] { heard.push_back("late"); });
  });
  other = grid.AddSelChangeListener([&] { heard.push_back("other"); });
  grid.SetRow(2);
  grid.SetRow(3);
  const std::vector<std::string> expected = {"self", "late", "late"};
  EXPECT_EQ(heard, expected);
}

// The form may own the model and go before the view: a connection that
// outlives its model disconnects harmlessly and touches no other model,
// even one whose listener got the same number.
TEST(FlexGridListeners, ConnectionOutlivesTheModel) {
  // The connection is declared outside the scope so that it outlives the model that issued it.
  g::ListenerConnection stale;
  {
    g::FlexGridModel gone(4, 4, 1, 1);
    stale = gone.AddChangeListener([] {});
  }
  g::FlexGridModel grid(4, 4, 1, 1);
  int calls = 0;
  auto live = grid.AddChangeListener([&] { ++calls; });
  // If this call reached grid, live would be removed and the write below would leave calls at 0.
  stale.Disconnect();
  grid.SetTextMatrix(1, 1, "x");
  EXPECT_EQ(calls, 1);
}

// ---- Text ------------------------------------------------------------------------

TEST(FlexGridText, OutOfRangeReadsAreEmptyAndWritesIgnored) {
  g::FlexGridModel grid(3, 3, 1, 1);
  Label(grid);
  // Each pair lies just outside one edge of the 3x3 grid, plus one far outside both.
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {100, 100}};
  for (const auto& [r, c] : outside) {
    EXPECT_EQ(grid.TextMatrix(r, c), "") << r << "," << c;
    // Writes outside the grid must leave all nine labels alone; the loop below checks them.
    grid.SetTextMatrix(r, c, "written");
  }
  EXPECT_EQ(&grid.TextMatrix(-1, 0), &grid.TextMatrix(7, 7));  // one shared empty string
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(grid.TextMatrix(r, c), "r" + std::to_string(r) + "c" + std::to_string(c));
}

// TextMatrix reads and writes take their own coordinates, so neither moves Row, Col, RowSel or
// ColSel.
TEST(FlexGridText, TextMatrixDoesNotMoveTheCurrentCell) {
  g::FlexGridModel grid(5, 4, 1, 1);
  Select(grid, {2, 1, 3, 3});
  grid.SetTextMatrix(4, 0, "x");
  (void)grid.TextMatrix(1, 2);
  EXPECT_EQ(SelOf(grid), (Sel{2, 1, 3, 3}));
  EXPECT_EQ(grid.TextMatrix(4, 0), "x");
}

TEST(FlexGridText, ClearEmptiesCellsAndPicturesButKeepsTheRest) {
  g::FlexGridModel grid(6, 4, 1, 1);
  Label(grid);
  grid.SetFormatString(">|<|>|<");
  grid.SetColWidth(2, 777);
  grid.SetRow(3);
  grid.SetCol(2);
  // The picture goes to the current cell, (3,2), so SetRow and SetCol come first.
  grid.SetCellPicture(42);
  grid.SetCellPictureAlignment(g::kPictureRightCenter);
  // Select comes after the picture because it moves the current cell. Its corner, row 2, lies
  // above the current row 4, and Clear must keep it that way.
  Select(grid, {4, 1, 2, 3});

  grid.Clear();

  EXPECT_EQ(grid.Rows(), 6);
  EXPECT_EQ(grid.Cols(), 4);
  EXPECT_EQ(SelOf(grid), (Sel{4, 1, 2, 3}));
  // The format ">|<|>|<" made columns 0 and 2 right-aligned; Clear leaves alignment and width, and
  // removes only text and pictures.
  EXPECT_EQ(grid.ColAlignment(0), g::Alignment::kRight);
  EXPECT_EQ(grid.ColAlignment(2), g::Alignment::kRight);
  EXPECT_EQ(grid.ColWidth(2), 777);
  EXPECT_EQ(grid.PictureAt(3, 2), 0u);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(grid.TextMatrix(r, c), "") << r << "," << c;
}

// ---- Shape -----------------------------------------------------------------------

TEST(FlexGridShape, RowsWriteDropsOrAddsAtTheEnd) {
  // Shrinking drops rows from the bottom, and growing appends empty rows, so rows 3 and 4 come
  // back blank rather than as "r3c1" and "r4c1".
  g::FlexGridModel grid(5, 3, 1, 1);
  Label(grid);
  grid.SetRows(3);
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"r0c1", "r1c1", "r2c1"}));
  grid.SetRows(5);
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"r0c1", "r1c1", "r2c1", "", ""}));
  EXPECT_EQ(grid.TextMatrix(4, 2), "");
}

TEST(FlexGridShape, RowsNeverBelowFixedRows) {
  g::FlexGridModel grid(5, 3, 1, 1);
  grid.SetTextMatrix(0, 1, "header");
  // Both 0 and -4 floor at FixedRows (1). The header text survives and the current row clamps to
  // 0.
  for (int rows : {0, -4}) {
    grid.SetRows(rows);
    EXPECT_EQ(grid.Rows(), 1) << rows;
    EXPECT_EQ(grid.TextMatrix(0, 1), "header");
    EXPECT_EQ(SelOf(grid).row, 0);
  }
}

TEST(FlexGridShape, ColsWriteDropsOrAddsColumnsAndTheirPictures) {
  g::FlexGridModel grid(3, 4, 1, 1);
  Label(grid);
  grid.SetFormatString(">|>|>|>");
  grid.SetColWidth(1, 500);
  grid.SetRow(2);
  grid.SetCol(3);
  grid.SetCellPicture(11);

  // Cutting to 2 columns drops column 3 and its picture 11, and clamps the current cell (2,3) to
  // (2,1).
  grid.SetCols(2);
  EXPECT_EQ(grid.Cols(), 2);
  EXPECT_EQ(grid.TextMatrix(2, 1), "r2c1");
  EXPECT_EQ(SelOf(grid), (Sel{2, 1, 2, 1}));

  // The regrown columns 2 and 3 start empty, with no picture, left alignment and width -1. Column
  // 1 keeps its right alignment and its width of 500.
  grid.SetCols(4);
  EXPECT_EQ(grid.TextMatrix(2, 3), "");
  EXPECT_EQ(grid.PictureAt(2, 3), 0u);
  EXPECT_EQ(grid.ColAlignment(1), g::Alignment::kRight);
  EXPECT_EQ(grid.ColAlignment(3), g::Alignment::kLeft);
  EXPECT_EQ(grid.ColWidth(1), 500);
  EXPECT_EQ(grid.ColWidth(3), -1);

  grid.SetCols(0);
  EXPECT_EQ(grid.Cols(), 1);  // FixedCols
}

TEST(FlexGridShape, ConstructorCounts) {
  // The arguments are rows, columns, fixed rows and fixed columns. The selection starts at (0,0),
  // and MouseRow and MouseCol start at -1.
  g::FlexGridModel grid(12, 10, 1, 1);
  EXPECT_EQ(grid.Rows(), 12);
  EXPECT_EQ(grid.Cols(), 10);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(SelOf(grid), (Sel{0, 0, 0, 0}));
  EXPECT_EQ(grid.MouseRow(), -1);
  EXPECT_EQ(grid.MouseCol(), -1);
}

// ---- Layout ----------------------------------------------------------------------

TEST(FlexGridLayout, FormatStringSetsAlignments) {
  using A = g::Alignment;
  const A R = A::kRight, L = A::kLeft;
  struct Case {
    const char* format;
    std::vector<A> expected;  // starting from all right-aligned, 5 columns
  };
  // The format splits on '|'. In each section the first '<' or '>' after any spaces sets that
  // column, so " >|< |< | >| >" gives R, L, L, R, R.
  const Case cases[] = {
      {" >|< |< | >| >", {R, L, L, R, R}},
      {"<", {L, R, R, R, R}},                  // columns beyond the sections keep theirs
      {"<|<", {L, L, R, R, R}},
      {"x|>|y", {L, R, L, R, R}},              // a section without either is left
      {"||", {L, L, L, R, R}},                 // empty sections too
      {"", {R, R, R, R, R}},                   // no section at all
      {"<|<|<|<|<|>|>|>", {L, L, L, L, L}},    // sections beyond the columns ignored
      {"> <|< >", {R, L, R, R, R}},            // the first sign counts
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(2, 5, 1, 1);
    // All five columns are set right-aligned first, so each case shows which columns the second
    // format leaves alone.
    grid.SetFormatString(">|>|>|>|>");
    grid.SetFormatString(c.format);
    for (int col = 0; col < 5; ++col)
      EXPECT_EQ(grid.ColAlignment(col), c.expected[static_cast<std::size_t>(col)])
          << "'" << c.format << "' column " << col;
  }
}

TEST(FlexGridLayout, QueueFormatString) {
  g::FlexGridModel grid(2, 10, 1, 1);
  // Ten sections give ten alignments; trailing spaces in a section do not change its sign.
  grid.SetFormatString(" >|< |< | >| >|< |< |< |< |< ");
  const std::string expected = "RLLRRLLLLL";
  for (int c = 0; c < 10; ++c)
    EXPECT_EQ(grid.ColAlignment(c) == g::Alignment::kRight ? 'R' : 'L', expected[c]) << c;
}

TEST(FlexGridLayout, ColWidthPerColumn) {
  g::FlexGridModel grid(2, 4, 1, 1);
  // A column whose width was never set reads -1.
  EXPECT_EQ(grid.ColWidth(0), -1);
  grid.SetColWidth(0, 372);
  grid.SetColWidth(3, 3100);
  grid.SetColWidth(9, 5);  // outside: ignored
  EXPECT_EQ(grid.ColWidth(0), 372);
  EXPECT_EQ(grid.ColWidth(1), -1);
  EXPECT_EQ(grid.ColWidth(3), 3100);
}

// ---- Pictures --------------------------------------------------------------------

TEST(FlexGridPictures, CurrentCellPictureAndAlignment) {
  g::FlexGridModel grid(5, 4, 1, 1);
  grid.SetRow(2);
  grid.SetCol(3);
  // CellPicture reads the current cell, (2,3); 0 means there is no picture there.
  EXPECT_EQ(grid.CellPicture(), 0u);
  grid.SetCellPicture(77);
  grid.SetCellPictureAlignment(g::kPictureRightCenter);
  EXPECT_EQ(grid.CellPicture(), 77u);
  EXPECT_EQ(grid.CellPictureAlignment(), g::kPictureRightCenter);
  EXPECT_EQ(grid.PictureAt(2, 3), 77u);
  EXPECT_EQ(grid.PictureAlignmentAt(2, 3), g::kPictureRightCenter);
  // Neighbours have none.
  EXPECT_EQ(grid.PictureAt(2, 2), 0u);
  EXPECT_EQ(grid.PictureAt(1, 3), 0u);
  // Rows outside the grid also read 0 rather than failing.
  EXPECT_EQ(grid.PictureAt(-1, 3), 0u);
  EXPECT_EQ(grid.PictureAt(9, 3), 0u);

  // Moving the current cell changes what CellPicture reports, even though the picture at (2,3)
  // stays.
  grid.SetRow(1);
  EXPECT_EQ(grid.CellPicture(), 0u);
  grid.SetRow(2);
  grid.SetCol(3);
  // Writing 0 removes the picture from the cell.
  grid.SetCellPicture(0);
  EXPECT_EQ(grid.CellPicture(), 0u);
  EXPECT_EQ(grid.PictureAt(2, 3), 0u);
}

TEST(FlexGridPictures, AlignmentWrittenBeforeThePictureHolds) {
  g::FlexGridModel grid(5, 4, 1, 1);
  grid.SetRow(4);
  grid.SetCol(3);
  // The alignment is written while the cell has no picture yet, and it still applies once picture
  // 5 arrives.
  grid.SetCellPictureAlignment(g::kPictureRightCenter);
  grid.SetCellPicture(5);
  EXPECT_EQ(grid.PictureAlignmentAt(4, 3), g::kPictureRightCenter);
  grid.SetCellPicture(6);  // replacing the picture keeps the place
  EXPECT_EQ(grid.PictureAt(4, 3), 6u);
  EXPECT_EQ(grid.PictureAlignmentAt(4, 3), g::kPictureRightCenter);
}

TEST(FlexGridPictures, PicturesMoveWithTheirRowsOnRemoveItem) {
  g::FlexGridModel grid(6, 4, 1, 1);
  Label(grid);
  // Rows 2, 4 and 5 get handles 102, 104 and 105 in column 3.
  for (int r : {2, 4, 5}) {
    grid.SetRow(r);
    grid.SetCol(3);
    grid.SetCellPicture(static_cast<g::PictureHandle>(100 + r));
  }
  // With row 3 removed, rows 4 and 5 move up to 3 and 4. The grid now has 5 rows, so row 5 is
  // outside it and reads 0.
  grid.RemoveItem(3);
  EXPECT_EQ(grid.PictureAt(2, 3), 102u);
  EXPECT_EQ(grid.PictureAt(3, 3), 104u);
  EXPECT_EQ(grid.TextMatrix(3, 0), "r4c0");
  EXPECT_EQ(grid.PictureAt(4, 3), 105u);
  EXPECT_EQ(grid.PictureAt(5, 3), 0u);
  // Removing row 1 moves row 2, with its text and picture 102, up to row 1.
  grid.RemoveItem(1);
  EXPECT_EQ(grid.PictureAt(1, 3), 102u);
  EXPECT_EQ(grid.TextMatrix(1, 0), "r2c0");
}

// ---- Rows: AddItem, RemoveItem ---------------------------------------------------

TEST(FlexGridRows, AddItemAppendsARowWithItsTextInColumnZero) {
  g::FlexGridModel grid(2, 3, 1, 1);
  Label(grid);
  Select(grid, {1, 1, 1, 2});
  // Each AddItem appends one row with the text in column 0 and the other columns empty, and leaves
  // the selection alone.
  grid.AddItem("002");
  grid.AddItem("003");
  ASSERT_EQ(grid.Rows(), 4);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"r0c0", "r1c0", "002", "003"}));
  EXPECT_EQ(grid.TextMatrix(2, 1), "");
  EXPECT_EQ(grid.TextMatrix(3, 2), "");
  EXPECT_EQ(SelOf(grid), (Sel{1, 1, 1, 2}));
}

TEST(FlexGridRows, RemoveItemMovesTheRowsBelowUp) {
  struct Case {
    int remove;
    std::vector<std::string> expected;  // column 0 after the removal
  };
  const Case cases[] = {
      {1, {"r0c0", "r2c0", "r3c0", "r4c0"}},
      {3, {"r0c0", "r1c0", "r2c0", "r4c0"}},
      {4, {"r0c0", "r1c0", "r2c0", "r3c0"}},
      {0, {"r0c0", "r1c0", "r2c0", "r3c0", "r4c0"}},   // the header stays
      {5, {"r0c0", "r1c0", "r2c0", "r3c0", "r4c0"}},   // outside
      {-1, {"r0c0", "r1c0", "r2c0", "r3c0", "r4c0"}},  // outside
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(5, 2, 1, 1);
    Label(grid);
    grid.RemoveItem(c.remove);
    EXPECT_EQ(Column(grid, 0), c.expected) << "remove " << c.remove;
    // The last row's column 1 must match its column 0: removing row 4 leaves "r3c0", so column 1
    // must read "r3c1". This shows the whole row moved, not just column 0. The two-character
    // prefix works because every index here has one digit.
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, 1), c.expected.back().substr(0, 2) + "c1");
  }
}

TEST(FlexGridRows, RemovingEveryDataRowLeavesTheHeader) {
  g::FlexGridModel grid(4, 2, 1, 1);
  Label(grid);
  Select(grid, {3, 1, 1, 0});
  while (grid.Rows() > grid.FixedRows()) grid.RemoveItem(grid.Rows() - 1);
  // The loop stops at FixedRows, since removing the header row is ignored. Row 3 and RowSel 1 both
  // clamp to 0 while Col 1 and ColSel 0 stay, giving {0,1,0,0}.
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(grid.TextMatrix(0, 1), "r0c1");
  EXPECT_EQ(SelOf(grid), (Sel{0, 1, 0, 0}));
  grid.AddItem("001");
  EXPECT_EQ(grid.TextMatrix(1, 0), "001");
}

// Row and RowSel stay on their rows; one on the removed row keeps its index.
TEST(FlexGridRows, RemoveItemSelectionFollowsItsRows) {
  // Trace for the first case: removing row 2, which lies above both, moves Row from 5 to 4 and
  // RowSel from 3 to 2. For {7,0,7,0}, removing row 7 leaves rows 0..6, so both clamp to 6.
  struct Case {
    Sel start;
    int remove;
    Sel expected;
  };
  // 8 rows x 3 columns.
  const Case cases[] = {
      {{5, 2, 3, 1}, 2, {4, 2, 2, 1}},  // above: both move up
      {{3, 1, 5, 2}, 4, {3, 1, 4, 2}},  // inside: the far corner moves up
      {{3, 1, 5, 2}, 6, {3, 1, 5, 2}},  // below: nothing moves
      {{3, 1, 5, 2}, 3, {3, 1, 4, 2}},  // the current row: its index stays
      {{7, 0, 7, 0}, 7, {6, 0, 6, 0}},  // the last row: clamped
      {{1, 1, 1, 1}, 1, {1, 1, 1, 1}},  // the first data row: the next moves in
      {{4, 1, 2, 2}, 0, {4, 1, 2, 2}},  // the header is never removed
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(8, 3, 1, 1);
    Label(grid);
    Select(grid, c.start);
    grid.RemoveItem(c.remove);
    EXPECT_EQ(SelOf(grid), c.expected) << "remove " << c.remove << " from " << c.start;
  }
}

// A selected block keeps the same rows (by their text) across removals above it.
TEST(FlexGridRows, RemoveItemKeepsTheSelectedRows) {
  g::FlexGridModel grid(10, 2, 1, 1);
  Label(grid);
  Select(grid, {6, 0, 8, 1});
  // Removing rows 2 and then 1 moves the block from rows 6..8 to rows 4..6, and those rows still
  // hold "r6c0" and "r8c0".
  grid.RemoveItem(2);
  grid.RemoveItem(1);
  EXPECT_EQ(grid.TextMatrix(grid.Row(), 0), "r6c0");
  EXPECT_EQ(grid.TextMatrix(grid.RowSel(), 0), "r8c0");
}

// Rows added one by one and removed from the top keep their own texts.
TEST(FlexGridRows, ManyRowsKeepTheirTexts) {
  g::FlexGridModel grid(2, 10, 1, 1);
  // Each pass writes column 6 of the last row, then appends a row whose column 0 holds the new
  // index. Row k therefore carries subject k-1, and from row 2 on its column 0 reads "k".
  for (int i = 0; i < 5000; ++i) {
    const int r = grid.Rows() - 1;
    grid.SetTextMatrix(r, 6, "Subject number " + std::to_string(i) + " with some length");
    grid.AddItem(std::to_string(r + 1));
  }
  // The grid had 5002 rows, and 2500 removals at row 1 leave 2502. Old row 2501, with subject
  // 2500, is now row 1, and old row 5000 is row 2500.
  for (int i = 0; i < 2500; ++i) grid.RemoveItem(1);
  EXPECT_EQ(grid.Rows(), 2502);
  EXPECT_EQ(grid.TextMatrix(1, 6), "Subject number 2500 with some length");
  EXPECT_EQ(grid.TextMatrix(1, 0), "2501");
  EXPECT_EQ(grid.TextMatrix(2500, 6), "Subject number 4999 with some length");
}

}  // namespace
