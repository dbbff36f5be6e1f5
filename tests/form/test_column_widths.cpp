// The design widths show a whole 12-character file name and QIF name in the
// grid's font, and N° the digits of the row count; a width the user set
// stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/queue_grid.h"
#include "form/window_state.h"
#include "form_fixture.h"
#include "grid/column_sizing.h"
#include "grid/grid_style.h"

namespace form_test {
namespace {

using sorvane::form::kQueueGridCols;
using sorvane::form::kWidthMultiples;
using sorvane::form::QueueCol;

constexpr int kTwipsPerPixel = 15;

int Unit() { return sorvane::form::WidthUnit(sorvane::grid::kGridFontPoints, kTwipsPerPixel); }

// A fixed-pitch font `pixels` wide per character.
sorvane::grid::TextWidth FixedPitch(int pixels) {
  return [pixels](const std::string& text) { return static_cast<int>(text.size()) * pixels; };
}

struct FontCase {
  int charPixels;
  int fileTwips, qifTwips;
};

class NameWidths : public FormTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(NameWidths, ShowTwelveCharactersInTheGridsFont) {
  view.gridCharPixels = GetParam().charPixels;
  JobSpec job = Job("WWWWWWWW");
  job.qif = "WWWWWWWW.QIF";
  drive.Write(job);
  Load();
  EXPECT_EQ(grid.TextMatrix(1, QueueCol::kFileName), "WWWWWWWW.QDF");
  EXPECT_EQ(grid.ColWidth(QueueCol::kFileName), GetParam().fileTwips);
  EXPECT_EQ(grid.ColWidth(QueueCol::kQif), GetParam().qifTwips);
  // Each shows its text whole: text, both margins and the grid line.
  for (const int col : {QueueCol::kFileName, QueueCol::kQif})
    EXPECT_GE(grid.ColWidth(col) / kTwipsPerPixel,
              12 * GetParam().charPixels + 2 * sorvane::grid::kTextMargin + 1);
  EXPECT_EQ(grid.ColWidth(QueueCol::kSubject), kWidthMultiples[QueueCol::kSubject] * Unit());
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, NameWidths,
    ::testing::Values(
        FontCase{7, (12 * 7 + 5) * kTwipsPerPixel, (12 * 7 + 5) * kTwipsPerPixel},  // Courier New
        FontCase{9, (12 * 9 + 5) * kTwipsPerPixel, (12 * 9 + 5) * kTwipsPerPixel},  // wider
        // A narrow font: File Name's design width holds it already.
        FontCase{5, kWidthMultiples[QueueCol::kFileName] * Unit(),
                 (12 * 5 + 5) * kTwipsPerPixel}));

TEST(NumberWidth, FitsTheRowCountAndLeavesANarrowerUserWidth) {
  sorvane::grid::FlexGridModel grid;
  const int unit = Unit();
  sorvane::form::SetupGrid(grid, unit);
  const int design = kWidthMultiples[QueueCol::kNumber] * unit;
  struct Case {
    int rows;
    int twips;
  };
  for (const Case c : {Case{1, (3 * 7 + 5) * 15}, Case{999, (3 * 7 + 5) * 15},
                       Case{100000, (6 * 7 + 5) * 15}}) {
    grid.SetColWidth(QueueCol::kNumber, design);
    grid.SetRows(grid.FixedRows() + c.rows);
    sorvane::form::FitNumberColumn(grid, unit, FixedPitch(7), kTwipsPerPixel);
    EXPECT_EQ(grid.ColWidth(QueueCol::kNumber), c.twips) << c.rows;
  }
  // Rows hidden by a find still count: the numbers do not change.
  grid.FilterRows([](const std::vector<std::string>&, std::int64_t) { return false; });
  grid.SetColWidth(QueueCol::kNumber, design);
  sorvane::form::FitNumberColumn(grid, unit, FixedPitch(7), kTwipsPerPixel);
  EXPECT_EQ(grid.ColWidth(QueueCol::kNumber), (6 * 7 + 5) * 15);
  // Made narrower than the design by the user: left so; wider: never narrowed.
  grid.SetColWidth(QueueCol::kNumber, 100);
  sorvane::form::FitNumberColumn(grid, unit, FixedPitch(7), kTwipsPerPixel);
  EXPECT_EQ(grid.ColWidth(QueueCol::kNumber), 100);
  grid.SetColWidth(QueueCol::kNumber, 5000);
  sorvane::form::FitNumberColumn(grid, unit, FixedPitch(7), kTwipsPerPixel);
  EXPECT_EQ(grid.ColWidth(QueueCol::kNumber), 5000);
}

using SavedNameWidths = FormTest;

// A state saved before names were fitted holds the old design widths: they
// widen; a width the user set stays as set.
TEST_F(SavedNameWidths, TheOldDesignWidensAndAUsersWidthStays) {
  std::vector<int> widths;
  for (int c = 0; c < kQueueGridCols; ++c) widths.push_back(kWidthMultiples[c] * Unit());
  widths[QueueCol::kQif] = 555;
  sorvane::form::SavedWindowState saved;
  saved.columnWidths = widths;
  journalHome.folder.Write("sorvane/window.ini", sorvane::form::FormatWindowState(saved));
  Load();
  EXPECT_EQ(grid.ColWidth(QueueCol::kFileName), (12 * 7 + 5) * kTwipsPerPixel);
  EXPECT_EQ(grid.ColWidth(QueueCol::kQif), 555);
}

}  // namespace
}  // namespace form_test
