// The selection rectangle as reported and as the commands take it, and its
// restoring.
#include "grid/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace g = sorvane::grid;

// Sets the cursor before the far corner, because writing Row or Col also moves RowSel or ColSel
// (the listener test below shows "3,8,3,8" right after Row is set), so the far corner has to be
// written last to survive.
void Select(g::FlexGridModel& grid, int row, int col, int rowSel, int colSel) {
  grid.SetRow(row);
  grid.SetCol(col);
  grid.SetRowSel(rowSel);
  grid.SetColSel(colSel);
}

// The INT32_MIN, INT32_MAX case checks that both ends of the 32-bit range come back unchanged
// whichever argument holds them.
TEST(MinMaxOf, Table) {
  struct Case {
    std::int32_t a, b, min, max;
  };
  const Case cases[] = {{1, 2, 1, 2}, {2, 1, 1, 2}, {3, 3, 3, 3}, {-4, 0, -4, 0},
                        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(g::MinOf(c.a, c.b), c.min) << c.a << "," << c.b;
    EXPECT_EQ(g::MaxOf(c.a, c.b), c.max) << c.a << "," << c.b;
  }
}

// As the grid reports it: ordered, the header row and column 0 kept.
TEST(OrderedSelection, Table) {
  struct Case {
    const char* name;
    int row, col, rowSel, colSel;
    int top, bottom, left, right;
  };
  // Each case gives cursor and far corner, then the expected top, bottom, left, right; "bottom up"
  // selects from row 5 col 4 back to row 3 col 2 and must still report top 3, bottom 5, left 2,
  // right 4, and row 0 stays in the rectangle.
  const Case cases[] = {
      {"top down", 3, 2, 5, 4, 3, 5, 2, 4},
      {"bottom up", 5, 4, 3, 2, 3, 5, 2, 4},
      {"mixed corners", 5, 2, 3, 4, 3, 5, 2, 4},
      {"header cell only", 0, 0, 0, 0, 0, 0, 0, 0},
      {"from the header down", 0, 2, 4, 2, 0, 4, 2, 2},
      {"column 0 kept", 2, 0, 6, 3, 2, 6, 0, 3},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(12, 10, 1, 1);
    Select(grid, c.row, c.col, c.rowSel, c.colSel);
    const g::SelectionRect rect = g::OrderedSelection(grid);
    EXPECT_EQ(rect.top, c.top) << c.name;
    EXPECT_EQ(rect.bottom, c.bottom) << c.name;
    EXPECT_EQ(rect.left, c.left) << c.name;
    EXPECT_EQ(rect.right, c.right) << c.name;
    EXPECT_FALSE(rect.Empty()) << c.name;
  }
}

TEST(CommandSelection, Table) {
  struct Case {
    const char* name;
    int row, col, rowSel, colSel;
    int top, bottom, left, right;
    bool empty;
  };
  // Unlike OrderedSelection, the command form raises top to at least 1 so the header row is never
  // acted on, while column 0 is left as is; "header cell only" thus becomes top 1, bottom 0, which
  // counts as empty, and "up into the header" from row 4 to row 0 becomes rows 1 to 4.
  const Case cases[] = {
      {"top down", 3, 2, 5, 4, 3, 5, 2, 4, false},
      {"bottom up", 5, 4, 3, 2, 3, 5, 2, 4, false},
      {"one cell", 7, 3, 7, 3, 7, 7, 3, 3, false},
      {"header cell only", 0, 0, 0, 0, 1, 0, 0, 0, true},
      {"header row across columns", 0, 1, 0, 9, 1, 0, 1, 9, true},
      {"from the header down", 0, 2, 4, 2, 1, 4, 2, 2, false},
      {"up into the header", 4, 2, 0, 2, 1, 4, 2, 2, false},
      {"column 0 is not raised", 2, 0, 6, 0, 2, 6, 0, 0, false},
      {"header row and one data row", 1, 5, 0, 5, 1, 1, 5, 5, false},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid(12, 10, 1, 1);
    Select(grid, c.row, c.col, c.rowSel, c.colSel);
    const g::SelectionRect rect = g::CommandSelection(grid);
    EXPECT_EQ(rect.top, c.top) << c.name;
    EXPECT_EQ(rect.bottom, c.bottom) << c.name;
    EXPECT_EQ(rect.left, c.left) << c.name;
    EXPECT_EQ(rect.right, c.right) << c.name;
    EXPECT_EQ(rect.Empty(), c.empty) << c.name;
  }
}

TEST(RestoreSelection, WritesRowColRowSelColSelInThatOrder) {
  g::FlexGridModel grid(12, 10, 1, 1);
  Select(grid, 9, 8, 10, 9);  // something else selected before
  std::vector<std::string> seen;
  // Records all four values after each change, so the test sees every intermediate state, not just
  // the final one.
  grid.SetSelChangeListener([&] {
    seen.push_back(std::to_string(grid.Row()) + "," + std::to_string(grid.Col()) + "," +
                   std::to_string(grid.RowSel()) + "," + std::to_string(grid.ColSel()));
  });
  // The rectangle here is top 3, bottom 5, left 2, right 4, in that field order, as the expected
  // states confirm.
  g::RestoreSelection(grid, {3, 5, 2, 4});
  const std::vector<std::string> expected = {"3,8,3,8", "3,2,3,2", "3,2,5,2", "3,2,5,4"};
  EXPECT_EQ(seen, expected);
}

// The selection was made from row 6 col 7 up to row 2 col 3, and comes back ordered with the
// cursor at the top-left, so only the rectangle survives, not which corner was the anchor.
TEST(RestoreSelection, RoundTripsAfterRowsWereEdited) {
  g::FlexGridModel grid(12, 10, 1, 1);
  Select(grid, 6, 7, 2, 3);
  const g::SelectionRect rect = g::CommandSelection(grid);
  grid.SetRow(0);
  grid.SetCol(0);
  grid.SetTextMatrix(4, 4, "edited");
  g::RestoreSelection(grid, rect);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 3);
  EXPECT_EQ(grid.RowSel(), 6);
  EXPECT_EQ(grid.ColSel(), 7);
  EXPECT_EQ(g::CommandSelection(grid).top, rect.top);
  EXPECT_EQ(g::CommandSelection(grid).bottom, rect.bottom);
}

// Removing row 4 five times leaves 7 rows, so the last index is 6; the saved bottom of 11 is
// clamped to 6, while ColSel 9 stays because no columns were removed.
TEST(RestoreSelection, ClampsToAGridThatShrank) {
  g::FlexGridModel grid(12, 10, 1, 1);
  Select(grid, 3, 1, 11, 9);
  const g::SelectionRect rect = g::CommandSelection(grid);
  for (int i = 0; i < 5; ++i) grid.RemoveItem(4);
  g::RestoreSelection(grid, rect);
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.RowSel(), 6);
  EXPECT_EQ(grid.ColSel(), 9);
}

}  // namespace
