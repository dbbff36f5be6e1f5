// The window's saved state: the text round trip, hostile and malformed
// files read as nothing saved, the file written beside and put in place,
// and the form restoring the place before Show and the column widths
// after every SetupGrid; Form_Resize placing the grid and the panes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "form/queue_grid.h"
#include "form/window_layout.h"
#include "form/window_state.h"
#include "form_fixture.h"
#include "grid/twips.h"
#include "grid/grid_style.h"

namespace sorvane::form {
// For readable failures.
inline void PrintTo(const SavedWindowState& s, std::ostream* out) {
  *out << "\n" << FormatWindowState(s);
}
}  // namespace sorvane::form

namespace form_test {
namespace {

using sorvane::form::FormatWindowState;
using sorvane::form::kQueueGridCols;
using sorvane::form::Pane;
using sorvane::form::ParseWindowState;
using sorvane::form::ReadWindowState;
using sorvane::form::SavedWindowState;
using sorvane::form::WindowPlace;
using sorvane::form::WriteWindowState;
using sorvane::platform::RealFileServices;

// Ten widths in twips, one for each queue grid column; the parser refuses nine and eleven below.
const std::vector<int> kWidths{300, 1200, 60, 450, 1000, 2700, 3750, 2250, 3750, 3750};

// Every part is set. A negative left and maximised = true must both be kept.
SavedWindowState Full() {
  SavedWindowState s;
  s.place = WindowPlace{-8, 40, 1400, 900, true};
  s.columnWidths = kWidths;
  return s;
}

// Covers the place alone, the widths alone and the empty state. Each must come back unchanged
// through Format and Parse, so a missing part stays missing instead of gaining defaults.
TEST(WindowStateText, RoundTrips) {
  SavedWindowState placeOnly;
  placeOnly.place = WindowPlace{10, 20, 800, 600, false};
  SavedWindowState widthsOnly;
  widthsOnly.columnWidths = kWidths;
  for (const SavedWindowState& s : {Full(), placeOnly, widthsOnly, SavedWindowState{}})
    EXPECT_EQ(ParseWindowState(FormatWindowState(s)), s);
}

// Shows what the parser tolerates: section and key names in any case, blanks around keys and
// values, CRLF endings, comment lines, unknown sections and blanks after the commas in the widths.
TEST(WindowStateText, ReadsAsAUserMightEditIt) {
  const SavedWindowState s = ParseWindowState(
      "; saved by Sorvane\r\n[window]\r\n  left = -8 \r\nTOP=40\r\nWidth=1400\r\n"
      "Height=900\r\nMaximised=1\r\n[Other]\r\nWhatever=x\r\n\r\n[Columns]\r\n"
      "Widths=300, 1200,60,450,1000,2700,3750,2250,3750,3750");
  EXPECT_EQ(s, Full());
}

// Faults that make the text unreadable as a whole drop both parts, while a bad value drops only
// its own section. For example, Width=99 loses the place but keeps the widths, and nine widths
// lose the widths but keep the place.
TEST(WindowStateText, MalformedOrOutOfRangeTakesItsPartAway) {
  const std::string good = FormatWindowState(Full());
  const std::string columns = "[Columns]\nWidths=300,1200,60,450,1000,2700,3750,2250,3750,3750\n";
  const std::string window = "[Window]\nLeft=-8\nTop=40\nWidth=1400\nHeight=900\nMaximised=1\n";
  struct Case {
    const char* what;
    std::string text;
    bool placeKept, widthsKept;
  };
  // The "binary" text is built with an explicit length of 5 so that its zero byte is included
  // instead of ending the string.
  const Case cases[] = {
      {"empty", "", false, false},
      {"junk line", good + "this is no ini line\n", false, false},
      {"unclosed section", "[Window\n" + columns, false, false},
      {"key without name", good + "=5\n", false, false},
      {"binary", std::string("\x00\xff\xfe[\x01", 5) + good, false, false},
      {"longer than allowed", good + std::string(sorvane::form::kMaxWindowStateBytes, ';'), false,
       false},
      {"width too small", "[Window]\nLeft=0\nTop=0\nWidth=99\nHeight=900\n" + columns, false, true},
      {"height too large", "[Window]\nLeft=0\nTop=0\nWidth=900\nHeight=40000\n" + columns, false,
       true},
      {"left far off", "[Window]\nLeft=-900000\nTop=0\nWidth=900\nHeight=900\n" + columns, false,
       true},
      {"overflowing number", "[Window]\nLeft=99999999999999999999\nTop=0\nWidth=900\nHeight=900\n" +
                                 columns, false, true},
      {"trailing junk", "[Window]\nLeft=5px\nTop=0\nWidth=900\nHeight=900\n" + columns, false, true},
      {"maximised 2", "[Window]\nLeft=5\nTop=0\nWidth=900\nHeight=900\nMaximised=2\n" + columns,
       false, true},
      {"a key missing", "[Window]\nLeft=5\nTop=0\nWidth=900\n" + columns, false, true},
      {"nine widths", window + "[Columns]\nWidths=1,2,3,4,5,6,7,8,9\n", true, false},
      {"eleven widths", window + "[Columns]\nWidths=1,2,3,4,5,6,7,8,9,10,11\n", true, false},
      {"negative width", window + "[Columns]\nWidths=-1,2,3,4,5,6,7,8,9,10\n", true, false},
      {"huge width", window + "[Columns]\nWidths=1,2,3,4,5,6,7,8,9,99999\n", true, false},
      {"empty width", window + "[Columns]\nWidths=1,2,,4,5,6,7,8,9,10\n", true, false},
      {"a long run of widths", window + "[Columns]\nWidths=" + std::string(60000, '1') + "\n", true,
       false},
      {"many commas", window + "[Columns]\nWidths=" + std::string(60000, ',') + "\n", true, false},
  };
  // A part that is kept must equal the good values exactly, not merely be present.
  for (const Case& c : cases) {
    const SavedWindowState s = ParseWindowState(c.text);
    EXPECT_EQ(s.place.has_value(), c.placeKept) << c.what;
    EXPECT_EQ(!s.columnWidths.empty(), c.widthsKept) << c.what;
    if (c.placeKept) {
      EXPECT_EQ(s.place, Full().place) << c.what;
    }
    if (c.widthsKept) {
      EXPECT_EQ(s.columnWidths, kWidths) << c.what;
    }
  }
}

// The folder two levels deep does not exist yet, so WriteWindowState must make it. Afterwards
// window.ini is the only file there, so no side file is left over.
TEST(WindowStateFile, WritesIntoAMissingFolderAndReadsBack) {
  support::TempDrive drive;
  const std::string folder = drive.Root() + "/state/deeper";
  std::string why;
  ASSERT_TRUE(WriteWindowState(RealFileServices(), folder, "window.ini", Full(), why)) << why;
  EXPECT_EQ(ReadWindowState(folder + "/window.ini"), Full());
  EXPECT_EQ(drive.List("state/deeper"), std::vector<std::string>{"window.ini"});
}

// The old file is over 5000 bytes longer than the new text. Reading back exactly the smaller text
// shows that the whole file is replaced, with no old tail left after it.
TEST(WindowStateFile, ReplacesTheOldStateWhole) {
  support::TempDrive drive;
  drive.Write("window.ini", FormatWindowState(Full()) + std::string(5000, ';') + "\n");
  SavedWindowState smaller;
  smaller.place = WindowPlace{1, 2, 300, 400, false};
  std::string why;
  ASSERT_TRUE(WriteWindowState(RealFileServices(), drive.Root(), "window.ini", smaller, why))
      << why;
  EXPECT_EQ(drive.Read("window.ini"), FormatWindowState(smaller));
  EXPECT_EQ(drive.List(""), std::vector<std::string>{"window.ini"});
}

// A directory holds the file's name. The write must fail with a message naming window.ini, the
// directory must remain, and no window.ini.new may be left beside it.
TEST(WindowStateFile, AFolderWhereTheFileGoesFailsAndSaysWhy) {
  support::TempDrive drive;
  drive.MakeDir("window.ini");
  std::string why;
  EXPECT_FALSE(WriteWindowState(RealFileServices(), drive.Root(), "window.ini", Full(), why));
  EXPECT_NE(why.find("window.ini"), std::string::npos) << why;
  EXPECT_TRUE(drive.Exists("window.ini"));
  EXPECT_FALSE(drive.Exists("window.ini.new"));
}

// A missing file, an empty path and a file longer than kMaxWindowStateBytes all read as the empty
// state instead of failing.
TEST(WindowStateFile, MissingTooLongOrNoPathIsNothingSaved) {
  support::TempDrive drive;
  EXPECT_EQ(ReadWindowState(drive.Root() + "/none.ini"), SavedWindowState{});
  EXPECT_EQ(ReadWindowState(""), SavedWindowState{});
  drive.Write("big.ini", FormatWindowState(Full()) +
                             std::string(sorvane::form::kMaxWindowStateBytes, ';'));
  EXPECT_EQ(ReadWindowState(drive.Root() + "/big.ini"), SavedWindowState{});
}

// ---- The form ---------------------------------------------------------------------

std::vector<int> Widths(const FlexGridModel& grid) {
  // Collects every column's width in column order.
  std::vector<int> out;
  for (int c = 0; c < grid.Cols(); ++c) out.push_back(grid.ColWidth(c));
  return out;
}

// In the rig's own state folder.
std::string StateFile() { return sorvane::form::WindowStatePath(); }

using WindowState = FormTest;

// With no saved state, Form_Load sets no place and centres once. Most columns get their multiple
// of the font's width unit at 15 twips per pixel. The names get (12*7+5)*15 = 1335 twips, and N°
// gets (3*7+5)*15 = 390.
TEST_F(WindowState, WithNoStateTheWindowOpensAsDesigned) {
  ASSERT_TRUE(form.Form_Load());
  EXPECT_EQ(view.placesSet, 0);
  EXPECT_EQ(view.centred, 1);
  std::vector<int> design;
  for (int c = 0; c < kQueueGridCols; ++c)
    design.push_back(sorvane::form::kWidthMultiples[c] *
                     sorvane::form::WidthUnit(sorvane::grid::kGridFontPoints, 15));
  // Names show twelve characters of the view's font (7 pixels each).
  design[1] = design[2] = (12 * 7 + 5) * 15;
  design[0] = (3 * 7 + 5) * 15;  // N°: the digits of "001"
  EXPECT_EQ(Widths(grid), design);

  // At the design client size the grid lands at its design pixels {8,80,777,465}, and the three
  // panes are empty.
  view.clientWidth = sorvane::grid::TwipsToPixels(sorvane::form::kClientWidthTwips, 15);
  view.clientHeight = sorvane::grid::TwipsToPixels(sorvane::form::kClientHeightTwips, 15);
  form.Form_Resize();
  EXPECT_EQ(view.panes[Pane::kGrid], (std::array<int, 4>{8, 80, 777, 465}));
  for (const Pane pane : {Pane::kFindBar, Pane::kPreview, Pane::kShape})
    EXPECT_EQ(view.panes[pane], (std::array<int, 4>{0, 0, 0, 0}));
}

// Before load the client is 0x0, which still gives the design grid. Growing to 1000x700 adds 208
// and 146 to the grid, so the design client is 792x554 pixels at 15 twips per pixel.
TEST_F(WindowState, ResizeBeforeLoadAndWhileUnknownKeepsTheDesignGrid) {
  form.Form_Resize();  // client size 0 x 0: not shown yet
  EXPECT_EQ(view.panes[Pane::kGrid], (std::array<int, 4>{8, 80, 777, 465}));
  view.clientWidth = 1000;
  view.clientHeight = 700;
  form.Form_Resize();
  EXPECT_EQ(view.panes[Pane::kGrid], (std::array<int, 4>{8, 80, 777 + 208, 465 + 146}));
}

// Unload writes the state. A second form over the same files reads it at load, sets the place once
// with every value including maximised, and applies the widths.
TEST_F(WindowState, PlaceAndWidthsRoundTripAcrossTwoWindows) {
  ASSERT_TRUE(form.Form_Load());
  view.windowPlace = WindowPlace{30, 50, 1300, 820, true};
  for (int c = 0; c < kQueueGridCols; ++c) grid.SetColWidth(c, kWidths[c]);
  form.Form_Unload();
  ASSERT_FALSE(StateFile().empty());

  FakeView second;
  SorvaneForm again{second, files, launcher};
  ASSERT_TRUE(again.Form_Load());
  EXPECT_EQ(second.placesSet, 1);
  EXPECT_EQ(second.windowPlace.left, 30);
  EXPECT_EQ(second.windowPlace.top, 50);
  EXPECT_EQ(second.windowPlace.width, 1300);
  EXPECT_EQ(second.windowPlace.height, 820);
  EXPECT_TRUE(second.windowPlace.maximised);
  // Centred first (a place off every screen is not put back), then
  // placed, all before the window shows.
  EXPECT_LT(second.IndexOf("CentreOnScreen"), second.IndexOf("SetWindowPlace"));
  EXPECT_LT(second.IndexOf("SetWindowPlace"), second.IndexOf("Show"));
  EXPECT_EQ(Widths(again.MSFlexGrid1), kWidths);
}

// A width the user set on column 5 must survive a scan through cmd_GO_Click, which fills two rows
// for jobs A and B, and also a direct SetupGrid call.
TEST_F(WindowState, TheUsersWidthsSurviveEveryNewScan) {
  WriteJobs(drive, "Mercury\\Queue", {"A", "B"});
  ASSERT_TRUE(form.Form_Load());
  grid.SetColWidth(5, 4321);
  form.cmd_GO_Click();
  EXPECT_EQ(grid.ColWidth(5), 4321);
  EXPECT_EQ(grid.Rows(), grid.FixedRows() + 2);
  form.SetupGrid();
  EXPECT_EQ(grid.ColWidth(5), 4321);
}

// The saved 20x20 place is refused, but the widths from the same file still apply, so a bad place
// does not cost the widths.
TEST_F(WindowState, AnImplausiblePlaceIsNotRestoredButTheWidthsAre) {
  SavedWindowState saved;
  saved.columnWidths = kWidths;
  // A hand-edited size far too small ("Sorvane" on Windows, which ignores case).
  journalHome.folder.Write("sorvane/window.ini",
                           "[Window]\nLeft=0\nTop=0\nWidth=20\nHeight=20\n" +
                               FormatWindowState(saved));
  ASSERT_TRUE(form.Form_Load());
  EXPECT_EQ(view.placesSet, 0);
  EXPECT_EQ(Widths(grid), kWidths);
}

// A load refused because another instance runs saves nothing at unload. For a loaded form only the
// first Unload saves, so left stays 30 after a second Unload with other values.
TEST_F(WindowState, NothingIsSavedByAWindowThatNeverLoadedOrTwice) {
  view.anotherInstanceRuns = true;
  EXPECT_FALSE(form.Form_Load());
  view.windowPlace = WindowPlace{30, 50, 1300, 820, false};
  form.Form_Unload();
  EXPECT_EQ(ReadWindowState(StateFile()), SavedWindowState{});

  FakeView second;
  SorvaneForm loaded{second, files, launcher};
  ASSERT_TRUE(loaded.Form_Load());
  second.windowPlace = WindowPlace{30, 50, 1300, 820, false};
  loaded.Form_Unload();
  second.windowPlace = WindowPlace{90, 90, 900, 900, false};
  loaded.Form_Unload();  // a second close event must not save another place
  ASSERT_TRUE(ReadWindowState(StateFile()).place.has_value());
  EXPECT_EQ(ReadWindowState(StateFile()).place->left, 30);
}

}  // namespace
}  // namespace form_test
