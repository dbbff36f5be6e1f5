// Column widths by hand: where an edge is grabbed, the width a drag gives,
// the width a double-click fits.
#include "grid/column_sizing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_selection.h"
#include "shown_grid.h"

namespace {

namespace g = sorvane::grid;
using grid_test::kColTwips;
using grid_test::kTpp;
using grid_test::Shown;

// Seven pixels a byte, like a fixed-pitch font.
int SevenPerByte(const std::string& text) { return 7 * static_cast<int>(text.size()); }

// ScrollPos is {row, x}: x scrolls the data columns left under the fixed one, and a grab counts
// only in the header row, within 3 pixels of a right edge that is on screen.
TEST(ColumnEdgeAt, Table) {
  struct Case {
    const char* name;
    g::Point p;
    g::ScrollPos scroll;
    int expected;
  };
  // Columns of 80 pixels, the header row 20 pixels high, column 0 fixed.
  const Case cases[] = {
      {"on the fixed column's edge", {80, 5}, {}, 0},
      {"grip left of it", {77, 5}, {}, 0},
      {"grip right of it", {83, 19}, {}, 0},
      {"just beyond the grip left", {76, 5}, {}, -1},
      {"just beyond the grip right", {84, 5}, {}, -1},
      {"a scrolled column's edge", {161, 0}, {}, 1},
      {"mid-cell", {120, 10}, {}, -1},
      {"below the header", {80, 20}, {}, -1},
      {"above the viewport", {80, -1}, {}, -1},
      {"the last edge on screen", {398, 5}, {}, 4},
      {"right of the viewport", {400, 5}, {}, -1},
      {"scrolled: the edge moves", {110, 5}, {0, 50}, 1},
      {"scrolled: the old place is empty", {160, 5}, {0, 50}, -1},
      {"scrolled under the fixed column: only its own edge", {80, 5}, {0, 90}, 0},
      {"scrolled down: the header stays", {240, 5}, {30, 0}, 2},
  };
  // Before scrolling, column n's right edge is at 80 * (n + 1), so x 50 moves column 1's edge from
  // 160 to 110 and x 90 puts it at 70, under the fixed column where it cannot be grabbed.
  const Shown shown(60, 10);
  for (const auto& c : cases) {
    EXPECT_EQ(g::ColumnEdgeAt(shown.model, shown.At(c.scroll), c.p), c.expected) << c.name;
  }
}

// Edges sit at 160 (columns 1 and 2) and 164 (column 3): at 160 the tie between 1 and 2 goes to 2,
// and at 162 the 2-pixel tie between 160 and 164 goes to 3.
TEST(ColumnEdgeAt, NearestEdgeWinsAndTiesGoRight) {
  Shown shown(5, 6);
  shown.model.SetColWidth(2, 0);  // columns 1 and 2 end at 160
  shown.model.SetColWidth(3, 4 * kTpp);  // column 3 ends at 164
  // Shown builds its edges only in its constructor, so they must be rebuilt after the widths
  // change.
  shown.edges = g::ColumnEdges(shown.model, kTpp);
  EXPECT_EQ(g::ColumnEdgeAt(shown.model, shown.At(), {160, 5}), 2);
  EXPECT_EQ(g::ColumnEdgeAt(shown.model, shown.At(), {161, 5}), 2);
  EXPECT_EQ(g::ColumnEdgeAt(shown.model, shown.At(), {162, 5}), 3);
  EXPECT_EQ(g::ColumnEdgeAt(shown.model, shown.At(), {166, 5}), 3);
}

// With no fixed rows there is no header row to grab in, so no point finds an edge.
TEST(ColumnEdgeAt, NoHeaderNoEdge) {
  g::FlexGridModel model(5, 4, 0, 0);
  const std::vector<int> edges = g::ColumnEdges(model, kTpp);
  const g::GridGeometry geometry(model, edges, 20, {400, 300}, {});
  EXPECT_EQ(g::ColumnEdgeAt(model, geometry, {64, 5}), -1);
}

// The width is the start width plus how far the pointer moved from the press, e.g. 80 + (130 -
// 100) = 110, and never less than kMinColumnPixels.
TEST(DraggedWidth, Table) {
  EXPECT_EQ(g::DraggedWidth(80, 100, 130), 110);
  EXPECT_EQ(g::DraggedWidth(80, 100, 100), 80);
  EXPECT_EQ(g::DraggedWidth(80, 100, 40), 20);
  EXPECT_EQ(g::DraggedWidth(80, 100, 24), g::kMinColumnPixels);
  EXPECT_EQ(g::DraggedWidth(80, 100, -500), g::kMinColumnPixels);
}

TEST(FittedWidth, MeasuresTheHeaderAndTheRowsOnScreenOnly) {
  Shown shown(60, 4);  // 14 data rows on screen: 1..14
  auto& m = shown.model;
  m.SetTextMatrix(0, 2, "Subject");        // 49
  m.SetTextMatrix(3, 2, "a");              // 7
  m.SetTextMatrix(14, 2, "twelve bytes");  // 84: the widest on screen
  m.SetTextMatrix(30, 2, std::string(40, 'x'));  // 280, off screen
  const int padding = 2 * 2 + 1;  // text margins and the grid line
  EXPECT_EQ(g::FittedWidth(m, shown.At(), 2, SevenPerByte), 84 + padding);
  // Scrolled to row 20, rows 20..33 are on screen, so row 30 now counts and row 14 no longer does.
  EXPECT_EQ(g::FittedWidth(m, shown.At({20, 0}), 2, SevenPerByte), 280 + padding);
  m.SetTextMatrix(0, 2, std::string(50, 'H'));
  EXPECT_EQ(g::FittedWidth(m, shown.At({20, 0}), 2, SevenPerByte), 350 + padding);
}

TEST(FittedWidth, EmptyColumnGetsTheMinimumAndEmptyCellsAreNotMeasured) {
  Shown shown(10, 4);
  int calls = 0;
  const g::TextWidth counting = [&](const std::string& s) {
    ++calls;
    return SevenPerByte(s);
  };
  // Column 3 has only empty cells, so the measure is never called and the result is still at least
  // the minimum.
  EXPECT_GE(g::FittedWidth(shown.model, shown.At(), 3, counting), g::kMinColumnPixels);
  EXPECT_EQ(calls, 0);
}

struct SizerFixture {
  Shown shown{30, 6};
  g::ColumnSizer sizer{shown.model};
  // Counts selection-change notifications, which sizing must not send.
  int selChanges = 0;
  SizerFixture() {
    grid_test::Select(shown.model, {4, 2, 6, 3});
    shown.model.SetSelChangeListener([this] { ++selChanges; });
  }
  g::GridGeometry At(g::ScrollPos scroll = {}) {
    shown.edges = g::ColumnEdges(shown.model, kTpp);  // as the view's edge cache would
    return shown.At(scroll);
  }
};

TEST(ColumnSizer, DragSetsTheWidthInTwipsAndLeavesTheSelection) {
  SizerFixture f;
  // Pressing at 161 grabs column 1, whose edge is at 160.
  ASSERT_TRUE(f.sizer.Press(f.At(), {161, 5}, kTpp));
  EXPECT_EQ(f.sizer.HeldColumn(), 1);
  EXPECT_TRUE(f.sizer.Move({191, 40}));  // the pointer may leave the header
  EXPECT_EQ(f.shown.model.ColWidth(1), 110 * kTpp);
  EXPECT_TRUE(f.sizer.Move({-300, 5}));
  EXPECT_EQ(f.shown.model.ColWidth(1), g::kMinColumnPixels * kTpp);
  // Each move is measured from the press, not from the last move: 80 + (141 - 161) = 60 pixels,
  // stored as 60 * 15 twips.
  EXPECT_TRUE(f.sizer.Move({141, 5}));
  EXPECT_EQ(f.shown.model.ColWidth(1), 60 * kTpp);
  // Release reports true only while a column is held; after it, moves and a second release change
  // nothing.
  EXPECT_TRUE(f.sizer.Release());
  EXPECT_FALSE(f.sizer.Holding());
  EXPECT_FALSE(f.sizer.Move({300, 5}));
  EXPECT_EQ(f.shown.model.ColWidth(1), 60 * kTpp);
  EXPECT_FALSE(f.sizer.Release());
  EXPECT_EQ(grid_test::SelOf(f.shown.model), (grid_test::Sel{4, 2, 6, 3}));
  EXPECT_EQ(f.selChanges, 0);
  EXPECT_EQ(f.shown.model.ColWidth(2), kColTwips);
}

TEST(ColumnSizer, PressOffAnEdgeHoldsNothing) {
  SizerFixture f;
  for (g::Point p : {g::Point{120, 5}, g::Point{160, 25}, g::Point{500, 5}}) {
    EXPECT_FALSE(f.sizer.Press(f.At(), p, kTpp)) << p.x << "," << p.y;
    EXPECT_FALSE(f.sizer.Holding());
    EXPECT_FALSE(f.sizer.Move({p.x + 40, p.y}));
  }
  for (int c = 0; c < 6; ++c) EXPECT_EQ(f.shown.model.ColWidth(c), kColTwips) << c;
}

TEST(ColumnSizer, DragInTheScrolledPart) {
  SizerFixture f;
  // Scrolled 50 pixels, column 1's edge sits at 110, and moving 20 right gives 80 + 20 = 100.
  ASSERT_TRUE(f.sizer.Press(f.At({0, 50}), {110, 5}, kTpp));
  EXPECT_EQ(f.sizer.HeldColumn(), 1);
  f.sizer.Move({130, 5});
  EXPECT_EQ(f.shown.model.ColWidth(1), 100 * kTpp);
}

TEST(ColumnSizer, DoublePressFitsAndHoldsUntilTheRelease) {
  SizerFixture f;
  f.shown.model.SetTextMatrix(0, 3, "Size");             // 28
  f.shown.model.SetTextMatrix(9, 3, "123456789012345");  // 105
  const g::Point edge{241, 10};  // column 2 ends at 240
  // Mid-cell, so nothing is fitted and the width stays.
  EXPECT_FALSE(f.sizer.DoublePress(f.At(), {200, 10}, kTpp, SevenPerByte));
  EXPECT_EQ(f.shown.model.ColWidth(2), kColTwips);
  // Until now the 105-pixel text was only in column 3, which shows that fitting column 2 measures
  // only its own cells.
  f.shown.model.SetTextMatrix(9, 2, "123456789012345");
  ASSERT_TRUE(f.sizer.DoublePress(f.At(), edge, kTpp, SevenPerByte));
  // The widest on-screen text in column 2 is row 9's 105 pixels, plus 5 of padding.
  EXPECT_EQ(f.shown.model.ColWidth(2), (105 + 5) * kTpp);
  EXPECT_EQ(f.shown.model.ColWidth(3), kColTwips);
  // The double press leaves the column held, so the release still reports true.
  EXPECT_TRUE(f.sizer.Release());
  EXPECT_EQ(f.selChanges, 0);
}

}  // namespace
