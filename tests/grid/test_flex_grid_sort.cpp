// The grid model's generic sort and the number reading behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "grid/flex_grid_model.h"

namespace {

namespace g = sorvane::grid;
using Texts = std::vector<std::string>;

constexpr int kAsc = g::kSortGenericAscending;
constexpr int kDesc = g::kSortGenericDescending;

// A header row "h0".."h<cols-1>" and one row per entry of `rows`.
g::FlexGridModel MakeGrid(const std::vector<Texts>& rows) {
  // rows must not be empty, since front() gives the column count, and every row needs at least
  // that many texts.
  const int cols = static_cast<int>(rows.front().size());
  // One row more than `rows` for the header at row 0, so entry r of `rows` lands on grid row r +
  // 1.
  g::FlexGridModel grid(1 + static_cast<int>(rows.size()), cols, 1, 1);
  // Headers "h0", "h1", ... let a test see that row 0 never moved.
  for (int c = 0; c < cols; ++c) grid.SetTextMatrix(0, c, "h" + std::to_string(c));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < cols; ++c)
      grid.SetTextMatrix(static_cast<int>(r) + 1, c, rows[r][static_cast<std::size_t>(c)]);
  return grid;
}

// Texts of column col from row `from` to the last row; the default 1 skips the header, 0 takes it
// in.
Texts Column(const g::FlexGridModel& grid, int col, int from = 1) {
  Texts out;
  for (int r = from; r < grid.Rows(); ++r) out.push_back(grid.TextMatrix(r, col));
  return out;
}

// The header click: Row = RowSel = 0 and the clicked column current.
void SortByColumn(g::FlexGridModel& grid, int col, int setting) {
  // With Row and RowSel both 0 the sort covers every data row, as
  // RowEqualRowSelSortsAllDataRowsNeverTheHeader checks, and the clicked column is the key.
  grid.SetRow(0);
  grid.SetCol(col);
  grid.Sort(setting);
}

// ---- ReadsAsNumber ---------------------------------------------------------------

TEST(ReadsAsNumber, Table) {
  // Expected outcome per text: whether it reads as a number and, if so, its value.
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  // The cases fix the accepted shape: blanks and tabs around the text are ignored, one optional
  // sign touching the digits, at most one dot with a digit on at least one side, and an optional
  // exponent that needs digits; hex, inf, nan, commas, inner blanks and trailing characters are
  // refused.
  const Case cases[] = {
      {"0", true, 0},
      {"-5", true, -5},
      {" 12 ", true, 12},
      {"1.5", true, 1.5},
      {"1e3", true, 1000},
      {"", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"1.2.3", false, 0},
      {"+", false, 0},
      {"+7", true, 7},
      {"-", false, 0},
      {".5", true, 0.5},
      {"5.", true, 5},
      {".", false, 0},
      {"   ", false, 0},
      {"1e", false, 0},
      {"1e+2", true, 100},
      {"2.5E-1", true, 0.25},
      {"e5", false, 0},
      {"1 2", false, 0},
      {"- 5", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"\t42\t", true, 42},
      {"3221225472", true, 3221225472.0},
      {"~2003/05/12 14:33:20", false, 0},
      {"1,5", false, 0},
      {"001", true, 1},
      {"--1", false, 0},
      {"1e3.5", false, 0},
      // Whole numbers around the 15 digits read without from_chars.
      {"999999999999999", true, 999999999999999.0},
      {"-999999999999999", true, -999999999999999.0},
      {"1000000000000000", true, 1e15},
      {"12345678901234567890", true, 12345678901234567890.0},
  };
  for (const auto& c : cases) {
    // Starting at -999, which no case expects, so a true result that left value unwritten would
    // fail the value check.
    double value = -999;
    EXPECT_EQ(g::ReadsAsNumber(c.text, value), c.number) << "'" << c.text << "'";
    // Only accepted texts have their value checked; for refused texts the value is not pinned.
    if (c.number) {
      EXPECT_DOUBLE_EQ(value, c.value) << "'" << c.text << "'";
    }
  }
}

// Overflow and underflow still count as numbers: 1e999 reads as plus or minus infinity and 1e-999
// as zero.
TEST(ReadsAsNumber, HugeAndTinyExponentsStayNumbers) {
  double value = 0;
  ASSERT_TRUE(g::ReadsAsNumber("1e999", value));
  EXPECT_TRUE(std::isinf(value) && value > 0);
  ASSERT_TRUE(g::ReadsAsNumber("-1e999", value));
  EXPECT_TRUE(std::isinf(value) && value < 0);
  ASSERT_TRUE(g::ReadsAsNumber("1e-999", value));
  EXPECT_EQ(value, 0.0);
}

// ---- One key column -----------------------------------------------------------------

TEST(FlexGridSort, OneColumnTable) {
  // Each case's keys go into column 1 beside ids 0..n-1 in column 0, and the grid is sorted by
  // column 1 alone.
  struct Case {
    const char* name;
    Texts keys;
    int setting;
    Texts expected;
  };
  // Ascending puts numbers first by value, then the empty text, then other texts ignoring ASCII
  // case with ties broken by raw bytes (so "A" before "a"); descending reverses all of it, texts
  // first. A shorter text comes before a longer one it begins, and bytes above 127 come after
  // ASCII.
  const std::vector<Case> cases = {
      {"sizes by value", {"100", "9", "10"}, kAsc, {"9", "10", "100"}},
      {"sizes by value, descending", {"9", "100", "10"}, kDesc, {"100", "10", "9"}},
      {"negative and decimal numbers",
       {"1.5", "-5", "1.25", "-10", "0"},
       kAsc,
       {"-10", "-5", "0", "1.25", "1.5"}},
      {"blanks around numbers", {" 12 ", "3", "100 "}, kAsc, {"3", " 12 ", "100 "}},
      {"numbers before texts", {"b", "10", "a", "2"}, kAsc, {"2", "10", "a", "b"}},
      {"texts before numbers descending", {"b", "10", "a", "2"}, kDesc, {"b", "a", "10", "2"}},
      {"empty text after numbers, before texts", {"x", "", "5"}, kAsc, {"5", "", "x"}},
      {"text ignores ASCII case",
       {"cherry", "Banana", "apple"},
       kAsc,
       {"apple", "Banana", "cherry"}},
      {"case ties by bytes", {"b", "B", "a", "A"}, kAsc, {"A", "a", "B", "b"}},
      {"case ties by bytes, descending", {"a", "B", "A", "b"}, kDesc, {"b", "B", "a", "A"}},
      {"prefix first", {"abc", "ab", "ABCD"}, kAsc, {"ab", "abc", "ABCD"}},
      {"bytes above 127 after ASCII",
       {"\xE9t\xE9", "zeta", "alpha"},
       kAsc,
       {"alpha", "zeta", "\xE9t\xE9"}},
      {"dates as text order by time",
       {"~2003/05/12 14:33:20", "~1899/12/30 00:00:00", "~2003/05/02 09:00:00",
        "~2003/05/12 04:33:20"},
       kAsc,
       {"~1899/12/30 00:00:00", "~2003/05/02 09:00:00", "~2003/05/12 04:33:20",
        "~2003/05/12 14:33:20"}},
      {"dates descending",
       {"~2003/05/02 09:00:00", "~2010/01/01 00:00:00", "~1999/12/31 23:59:59"},
       kDesc,
       {"~2010/01/01 00:00:00", "~2003/05/02 09:00:00", "~1999/12/31 23:59:59"}},
      {"file names", {"D2.QDF", "d10.qdf", "D1.QDF"}, kAsc, {"D1.QDF", "d10.qdf", "D2.QDF"}},
      {"long texts that differ late",
       {"Re: Quarterly figures B", "re: quarterly figures a", "Re: Quarterly figures"},
       kAsc,
       {"Re: Quarterly figures", "re: quarterly figures a", "Re: Quarterly figures B"}},
      {"case tie after sixteen equal bytes",
       {"0123456789abcdefX", "0123456789ABCDEFx", "0123456789abcdefx"},
       kAsc,
       {"0123456789ABCDEFx", "0123456789abcdefX", "0123456789abcdefx"}},
      {"long texts that differ after many equal bytes",
       {"Re: Quarterly figures for the north, draft 10",
        "re: quarterly figures for the north, draft 9",
        "Re: Quarterly figures for the north, draft 1"},
       kAsc,
       {"Re: Quarterly figures for the north, draft 1",
        "Re: Quarterly figures for the north, draft 10",
        "re: quarterly figures for the north, draft 9"}},
      {"case ties in long texts",
       {"re: quarterly figures for the north", "RE: QUARTERLY FIGURES FOR THE NORTH",
        "Re: Quarterly figures for the north"},
       kAsc,
       {"RE: QUARTERLY FIGURES FOR THE NORTH", "Re: Quarterly figures for the north",
        "re: quarterly figures for the north"}},
      {"case ties in texts of 24 bytes",
       {"abcdefghijklmnopqrstuvwX", "abcdefghijklmnopqrstuvwx", "Abcdefghijklmnopqrstuvwx"},
       kAsc,
       {"Abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwX", "abcdefghijklmnopqrstuvwx"}},
      {"a text before a longer one it begins",
       {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
       kAsc,
       {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWXY", "abcdefghijklmnopqrstuvwxyz"}},
      {"a NUL byte sorts after the end of a text",
       {std::string("ab\0", 3), "ab\x01", "ab"},
       kAsc,
       {"ab", std::string("ab\0", 3), "ab\x01"}},
  };
  for (const auto& c : cases) {
    std::vector<Texts> rows;
    // The id in column 0 is the key's index in c.keys, which lets the loop below map each row back
    // to its key.
    for (std::size_t i = 0; i < c.keys.size(); ++i) rows.push_back({std::to_string(i), c.keys[i]});
    g::FlexGridModel grid = MakeGrid(rows);
    SortByColumn(grid, 1, c.setting);
    EXPECT_EQ(Column(grid, 1), c.expected) << c.name;
    // Whole rows moved: column 0 still names the original key.
    for (int r = 1; r < grid.Rows(); ++r) {
      // stoi turns the id back into an index; if cells of column 1 had moved without their row,
      // the key would not match.
      const auto id = static_cast<std::size_t>(std::stoi(grid.TextMatrix(r, 0)));
      EXPECT_EQ(grid.TextMatrix(r, 1), c.keys[id]) << c.name << " row " << r;
    }
    // The header row still holds "h1", so row 0 never took part in the sort.
    EXPECT_EQ(Column(grid, 1, 0).front(), "h1") << c.name;
  }
}

TEST(FlexGridSort, EqualKeysKeepTheirOrderInBothDirections) {
  // "10", "10.0" and " 10" are equal numbers; "x" appears twice.
  const std::vector<Texts> rows = {{"1", "10"},  {"2", "x"}, {"3", "10.0"}, {"4", "5"},
                                   {"5", " 10"}, {"6", "x"}, {"7", "5"}};
  struct Case {
    int setting;
    Texts ids;
  };
  // Ascending: the 5s (ids 4, 7), then the three 10s (1, 3, 5) in input order, then the two x (2,
  // 6); descending puts the x group first and the 5s last, each group still in input order.
  const Case cases[] = {
      {kAsc, {"4", "7", "1", "3", "5", "2", "6"}},
      {kDesc, {"2", "6", "1", "3", "5", "4", "7"}},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid = MakeGrid(rows);
    SortByColumn(grid, 1, c.setting);
    EXPECT_EQ(Column(grid, 0), c.ids) << "setting " << c.setting;
  }
}

TEST(FlexGridSort, RepeatedSortsAreStable) {
  // Sorting by column 2 then column 1 gives column 1 order with column 2 ties.
  g::FlexGridModel grid =
      MakeGrid({{"1", "b", "2"}, {"2", "a", "3"}, {"3", "b", "1"}, {"4", "a", "1"}});
  // By column 2 ascending the ids become 3, 4, 1, 2, with 3 and 4 tied on "1" kept in input order.
  SortByColumn(grid, 2, kAsc);
  // Column 1 then splits them into a (4, 2) and b (3, 1), each pair in the order the first sort
  // left it.
  SortByColumn(grid, 1, kAsc);
  EXPECT_EQ(Column(grid, 0), (Texts{"4", "2", "3", "1"}));
  // Descending puts b (3, 1) before a (4, 2) without reversing within a group.
  SortByColumn(grid, 1, kDesc);
  EXPECT_EQ(Column(grid, 0), (Texts{"3", "1", "4", "2"}));
}

// ---- Range and several keys ------------------------------------------------------------

TEST(FlexGridSort, RangeRowToRowSelKeyedLeftToRight) {
  // Rows 3 to 5 are sorted by columns 2, 3, 4; rows outside keep their place.
  const std::vector<Texts> rows = {{"1", "z", "9", "9", "9"}, {"2", "y", "0", "0", "0"},
                                   {"3", "p", "b", "2", "x"}, {"4", "q", "a", "7", "y"},
                                   {"5", "r", "b", "2", "w"}, {"6", "s", "0", "0", "0"},
                                   {"7", "t", "A", "1", "1"}};
  // Each case sets the current cell and the opposite selection corner, sorts, and checks both the
  // ids and that all four selection values are unchanged.
  struct Case {
    const char* name;
    int row, col, rowSel, colSel, setting;
    Texts ids;
  };
  // Rows 3 to 5 hold ids 3, 4, 5 with keys (b,2,x), (a,7,y), (b,2,w): ascending gives 4, then 5
  // before 3 since w < x breaks the b,2 tie; descending gives 3, 5, 4; keys from column 3 give 5
  // (2,w), 3 (2,x), 4 (7). Swapping the corners gives the same range.
  const Case cases[] = {
      {"ascending", 3, 2, 5, 4, kAsc, {"1", "2", "4", "5", "3", "6", "7"}},
      {"corner above and left", 5, 4, 3, 2, kAsc, {"1", "2", "4", "5", "3", "6", "7"}},
      {"descending", 3, 2, 5, 4, kDesc, {"1", "2", "3", "5", "4", "6", "7"}},
      {"keys 3 to 4 only", 3, 3, 5, 4, kAsc, {"1", "2", "5", "3", "4", "6", "7"}},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid = MakeGrid(rows);
    grid.SetRow(c.row);
    grid.SetCol(c.col);
    grid.SetRowSel(c.rowSel);
    grid.SetColSel(c.colSel);
    grid.Sort(c.setting);
    EXPECT_EQ(Column(grid, 0), c.ids) << c.name;
    EXPECT_EQ(grid.Row(), c.row) << c.name;
    EXPECT_EQ(grid.Col(), c.col) << c.name;
    EXPECT_EQ(grid.RowSel(), c.rowSel) << c.name;
    EXPECT_EQ(grid.ColSel(), c.colSel) << c.name;
  }
}

TEST(FlexGridSort, RowEqualRowSelSortsAllDataRowsNeverTheHeader) {
  const std::vector<Texts> rows = {{"1", "30"}, {"2", "4"}, {"3", "100"}, {"4", "7"}};
  // For each of these rows, with Row equal to RowSel, data rows 1 to 4 are sorted while the header
  // stays at row 0.
  for (int row : {0, 1, 3, 4}) {
    g::FlexGridModel grid = MakeGrid(rows);
    grid.SetTextMatrix(0, 1, "0");  // a header that would sort first if it moved
    grid.SetRow(row);
    grid.SetCol(1);
    grid.Sort(kAsc);
    // 4, 7, 30, 100 come out in numeric order, not text order, below the unmoved header.
    EXPECT_EQ(Column(grid, 1, 0), (Texts{"0", "4", "7", "30", "100"})) << "row " << row;
  }
}

TEST(FlexGridSort, RangeReachingTheHeaderStartsAtTheFirstDataRow) {
  g::FlexGridModel grid = MakeGrid({{"1", "c"}, {"2", "b"}, {"3", "a"}, {"4", "0"}});
  grid.SetTextMatrix(0, 1, "A");
  grid.SetRow(0);
  grid.SetCol(1);
  // Row 0 to RowSel 3 sorts rows 1 to 3 only: c, b, a become a, b, c, while the header "A" and row
  // 4 "0", which would sort first, stay where they are.
  grid.SetRowSel(3);
  grid.Sort(kAsc);
  EXPECT_EQ(Column(grid, 1, 0), (Texts{"A", "a", "b", "c", "0"}));
}

TEST(FlexGridSort, SelectionInsideTheHeaderSortsNothing) {
  // A grid of only its header row: Sort must leave it with one row and its text.
  g::FlexGridModel grid(1, 3, 1, 1);
  grid.SetTextMatrix(0, 1, "h");
  grid.Sort(kAsc);
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(grid.TextMatrix(0, 1), "h");
}

TEST(FlexGridSort, OtherSettingsDoNothing) {
  // Settings other than the two generic ones leave "b", "a" unsorted.
  for (int setting : {0, 3, 5, 9, -1}) {
    g::FlexGridModel grid = MakeGrid({{"1", "b"}, {"2", "a"}});
    SortByColumn(grid, 1, setting);
    EXPECT_EQ(Column(grid, 1), (Texts{"b", "a"})) << setting;
  }
}

// ---- Pictures and selection -----------------------------------------------------------

TEST(FlexGridSort, PicturesFollowTheirRows) {
  // Column 2 holds the pictures; the sort key is column 1.
  g::FlexGridModel grid = MakeGrid({{"1", "c", ""}, {"2", "a", ""}, {"3", "b", ""}});
  // SetCellPicture acts on the current cell, so rows 1 and 3 get handles 501 and 503 and row 2 (id
  // 2) gets none.
  for (int r : {1, 3}) {
    grid.SetRow(r);
    grid.SetCol(2);
    grid.SetCellPicture(static_cast<g::PictureHandle>(500 + r));
    grid.SetCellPictureAlignment(g::kPictureRightCenter);
  }
  for (int setting : {kAsc, kDesc}) {
    // After sorting in each direction every row's picture must still match its id: 500 + id, or 0
    // for id 2; column 1 never gains one.
    SortByColumn(grid, 1, setting);
    for (int r = 1; r <= 3; ++r) {
      const int id = std::stoi(grid.TextMatrix(r, 0));
      const g::PictureHandle expected = id == 2 ? 0 : static_cast<g::PictureHandle>(500 + id);
      EXPECT_EQ(grid.PictureAt(r, 2), expected) << "setting " << setting << " row " << r;
      EXPECT_EQ(grid.PictureAt(r, 1), 0u);
    }
  }
}

TEST(FlexGridSort, KeepsTheSelectionAndRaisesNoSelChange) {
  // Row 4, Col 1, RowSel 2, ColSel 0 select rows 2 to 4 keyed from column 0; descending turns ids
  // 2, 3, 4 into 4, 3, 2 and row 1 stays.
  g::FlexGridModel grid = MakeGrid({{"1", "c"}, {"2", "a"}, {"3", "b"}, {"4", "d"}});
  grid.SetRow(4);
  grid.SetCol(1);
  grid.SetRowSel(2);
  grid.SetColSel(0);
  int selChanges = 0;
  // Counts every selection change event; the sort must raise none.
  grid.SetSelChangeListener([&] { ++selChanges; });
  grid.Sort(kDesc);
  EXPECT_EQ(Column(grid, 0), (Texts{"1", "4", "3", "2"}));
  EXPECT_EQ(selChanges, 0);
  EXPECT_EQ(grid.Row(), 4);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.RowSel(), 2);
  EXPECT_EQ(grid.ColSel(), 0);
}

TEST(FlexGridSort, LargeGridOrdersEveryRow) {
  // Many rows with repeated keys: the result is ordered and a permutation.
  constexpr int kRows = 20000;
  // Starts with the header row alone; AddItem appends each data row with its id in column 0.
  g::FlexGridModel grid(1, 3, 1, 1);
  for (int i = 0; i < kRows; ++i) {
    grid.AddItem(std::to_string(i));
    // Keys run 0 to 999, so values repeat among the 20000 rows; i * 7919 stays below 1.6e8 and
    // fits an int.
    grid.SetTextMatrix(grid.Rows() - 1, 1, std::to_string((i * 7919) % 1000));
  }
  SortByColumn(grid, 1, kAsc);
  std::vector<bool> seen(kRows, false);
  for (int r = 1; r < grid.Rows(); ++r) {
    const int id = std::stoi(grid.TextMatrix(r, 0));
    seen[static_cast<std::size_t>(id)] = true;
    // The key still matches its id, so rows moved whole.
    EXPECT_EQ(grid.TextMatrix(r, 1), std::to_string((id * 7919) % 1000));
    if (r > 1) {
      // Keys are compared as ints, the numeric order the earlier tables expect for number texts.
      const int prev = std::stoi(grid.TextMatrix(r - 1, 1));
      const int cur = std::stoi(grid.TextMatrix(r, 1));
      ASSERT_LE(prev, cur) << "row " << r;
      // Among equal keys ids must rise, so the sort is stable.
      if (prev == cur) {
        ASSERT_LT(std::stoi(grid.TextMatrix(r - 1, 0)), id) << "row " << r;
      }
    }
  }
  // Every id seen once: no row lost or duplicated.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kRows);
}

// Texts longer than the keys' prefix, many repeated (senders of many jobs):
// ties, mixed case, empty cells, numbers and bytes that are not UTF-8,
// sorted by one and by two key columns. Ids give the expected order.
TEST(FlexGridSort, LongRepeatedTextsTable) {
  // a and aUpper differ only in ASCII case; b extends a by one byte; c differs from a after the
  // shared start; latin has a byte above 127 where a has 'e'.
  const std::string a = "\"Accounts Department\" <accounts@example.org>";
  const std::string aUpper = "\"ACCOUNTS DEPARTMENT\" <accounts@example.org>";
  const std::string b = "\"Accounts Department\" <accounts@example.org>x";
  const std::string c = "\"Accounts Department\" <billing@example.org>";
  const std::string latin = "\"Accounts D\xE9partement\" <accounts@example.org>";
  const std::string prefix = "\"Accounts Department\" <";  // 24 bytes, begins them all
  struct Case {
    const char* name;
    std::vector<Texts> rows;  // id, key, second key
    // The sort keys run from column 1, the current column, to this column.
    int right;                // last key column
    int setting;
    Texts ids;
  };
  // In the second-key cases, ids 1, 2, 4, 5 share key a: ascending orders them by the second key
  // aUpper (4), a (2), c (1, 5), then id 3 whose first key c is larger; descending reverses the
  // groups, giving 3, 1, 5, 2, 4.
  const std::vector<Case> cases = {
      {"ties keep their order, case before bytes",
       {{"1", a, ""}, {"2", c, ""}, {"3", aUpper, ""}, {"4", a, ""}, {"5", aUpper, ""}},
       1,
       kAsc,
       {"3", "5", "1", "4", "2"}},
      {"ties keep their order descending",
       {{"1", a, ""}, {"2", c, ""}, {"3", aUpper, ""}, {"4", a, ""}, {"5", aUpper, ""}},
       1,
       kDesc,
       {"2", "1", "4", "3", "5"}},
      {"a text before a longer one it begins",
       {{"1", b, ""}, {"2", a, ""}, {"3", prefix, ""}, {"4", a, ""}},
       1,
       kAsc,
       {"3", "2", "4", "1"}},
      {"8-bit bytes after ASCII letters",
       {{"1", latin, ""}, {"2", c, ""}, {"3", a, ""}},
       1,
       kAsc,
       {"3", "2", "1"}},
      {"empty and numbers before long texts",
       {{"1", a, ""}, {"2", "", ""}, {"3", "42", ""}, {"4", a, ""}},
       1,
       kAsc,
       {"3", "2", "1", "4"}},
      {"second key breaks long ties",
       {{"1", a, c}, {"2", a, a}, {"3", c, a}, {"4", a, aUpper}, {"5", a, c}},
       2,
       kAsc,
       {"4", "2", "1", "5", "3"}},
      {"second key breaks long ties descending",
       {{"1", a, c}, {"2", a, a}, {"3", c, a}, {"4", a, aUpper}, {"5", a, c}},
       2,
       kDesc,
       {"3", "1", "5", "2", "4"}},
  };
  for (const auto& c : cases) {
    g::FlexGridModel grid = MakeGrid(c.rows);
    // Row 0 with Col 1 and ColSel right sorts all data rows keyed on columns 1 to right.
    grid.SetRow(0);
    grid.SetCol(1);
    grid.SetColSel(c.right);
    grid.Sort(c.setting);
    EXPECT_EQ(Column(grid, 0), c.ids) << c.name;
  }
}

// Many long texts that repeat and differ late or by case: the order is the
// plain comparison's (ASCII case folded, then bytes; stable).
TEST(FlexGridSort, LongTextsInTheOrderOfThePlainComparison) {
  // Lowercases ASCII letters only; bytes above 127 are left as they are.
  const auto fold = [](std::string s) {
    for (char& ch : s)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
  };
  // Reference order: folded texts first, raw bytes only when they fold equal.
  const auto less = [&](const std::string& x, const std::string& y) {
    const std::string fx = fold(x), fy = fold(y);
    return fx != fy ? fx < fy : x < y;
  };
  std::vector<Texts> rows;
  // A fixed seed and unsigned arithmetic, which wraps, give the same 3000 texts on every run.
  unsigned state = 7;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    // 32 bytes shared by every text, so texts differ only in what follows and in case.
    std::string text = "Someone at the long prefix <user";
    // >> binds tighter than &, so this appends (state >> 8) & 31, a number 0 to 31, as text; the
    // whole cell is then text, so "user10" sorts before "user2".
    text += std::to_string(state >> 8 & 31);
    // Index 3 is the 'e' of "Someone", so about half the texts gain an uppercase variant that ties
    // under folding.
    if ((state >> 16) & 1) text[3] = 'E';
    // About one text in eight gains a trailing byte above 127.
    if ((state >> 17 & 7) == 0) text += "\xE9";
    rows.push_back({std::to_string(i), text});
  }
  g::FlexGridModel grid = MakeGrid(rows);
  SortByColumn(grid, 1, kAsc);
  for (int r = 2; r < grid.Rows(); ++r) {
    const std::string& prev = grid.TextMatrix(r - 1, 1);
    const std::string& cur = grid.TextMatrix(r, 1);
    // Equal neighbours pass; only a pair the reference orders the other way fails.
    ASSERT_FALSE(less(cur, prev)) << "row " << r;
    // Byte-identical texts must keep rising ids, as the sort is stable.
    if (prev == cur)
      ASSERT_LT(std::stoi(grid.TextMatrix(r - 1, 0)), std::stoi(grid.TextMatrix(r, 0)));
  }
}

}  // namespace
