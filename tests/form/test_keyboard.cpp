// The window without a mouse, as the form decides it: the Menu key and
// Shift+F10 open the current cell's popup over that cell, the arrow keys
// walk the shape's cells, and Tab follows the controls as they stand.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "form/control_inventory.h"
#include "form/queue_shape.h"
#include "form/shape_pane.h"
#include "form/tab_order.h"
#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::PopupPlace;
using sorvane::form::QueueShape;
using sorvane::form::ShapeHit;
using sorvane::form::TabStop;

// Windows virtual-key codes and Shift states.
constexpr int kMenuKey = 93, kF10 = 121, kF9 = 120, kDelete = 46;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kHome = 36, kEnd = 35;
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;

using KeyboardPopup = FormTest;

struct KeyCase {
  const char* name;
  int vk, shift;
  bool opens;
};

// The keyboard's right click: the Menu key (with Shift or without) and
// Shift+F10; F10 alone is the menu bar's, and Ctrl or Alt with either key
// belongs to the system.
TEST_F(KeyboardPopup, MenuKeyAndShiftF10OpenBodyAtTheCurrentCell) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B"});
  Load();
  grid.SetRow(2);
  grid.SetCol(4);
  const KeyCase cases[] = {
      {"Menu", kMenuKey, 0, true},         {"Shift+Menu", kMenuKey, kShift, true},
      {"Shift+F10", kF10, kShift, true},   {"F10", kF10, 0, false},
      {"Ctrl+Shift+F10", kF10, kShift | kCtrl, false},
      {"Alt+Shift+F10", kF10, kShift | kAlt, false},
      {"Ctrl+Menu", kMenuKey, kCtrl, false}, {"Shift+F9", kF9, kShift, false},
      {"Delete", kDelete, 0, false},
  };
  for (const KeyCase& c : cases) {
    view.popups.clear();
    view.popupPlaces.clear();
    form.MSFlexGrid1_KeyDown(c.vk, c.shift);
    if (!c.opens) {
      EXPECT_TRUE(view.popups.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(view.popups, std::vector<Popup>{Popup::MnuPOPB}) << c.name;
    EXPECT_EQ(view.popupPlaces, std::vector<PopupPlace>{PopupPlace::kCurrentCell}) << c.name;
  }
  EXPECT_EQ(SelectionOf(grid), (Selection{2, 4, 2, 4})) << "the key moves nothing";
}

// A right click still opens at the pointer.
TEST_F(KeyboardPopup, ClicksStillOpenAtThePointer) {
  WriteJobs(drive, QueueDrive::Queue(), {"A"});
  Load();
  grid.SetMouseCell(1, 2);
  form.MSFlexGrid1_MouseDown(2, 0, 5, 5);
  grid.SetMouseCell(0, 2);
  form.MSFlexGrid1_MouseDown(2, 0, 5, 5);
  EXPECT_EQ(view.popups, (std::vector<Popup>{Popup::MnuPOPB, Popup::MnuPOPH}));
  EXPECT_EQ(view.popupPlaces,
            (std::vector<PopupPlace>{PopupPlace::kPointer, PopupPlace::kPointer}));
}

// On a header cell (cmd_HO, a header click) the key opens "Header", whose
// sorts act on that column.
TEST_F(KeyboardPopup, OnAHeaderCellItOpensHeader) {
  WriteSizedJobs(drive);
  Load();
  grid.SetRow(0);
  grid.SetCol(4);
  view.onShowPopup = [&](Popup) { EXPECT_TRUE(form.Click("MnuPOPHSortA")); };
  form.MSFlexGrid1_KeyDown(kMenuKey, 0);
  EXPECT_EQ(view.popups, std::vector<Popup>{Popup::MnuPOPH});
  EXPECT_EQ(view.popupPlaces, std::vector<PopupPlace>{PopupPlace::kCurrentCell});
  EXPECT_EQ(Column(grid, 4), (std::vector<std::string>{"9", "10", "100"}));
}

// Hold chosen from the key's popup holds the selection's jobs, as it would
// from a click.
TEST_F(KeyboardPopup, HoldChosenFromItHoldsTheSelection) {
  WriteJobs(drive, QueueDrive::Queue(), {"A", "B", "C"});
  Load();
  Select(grid, {2, 1, 3, 9});
  view.onShowPopup = [&](Popup) { EXPECT_TRUE(form.Click("MnuPOPBHold")); };
  form.MSFlexGrid1_KeyDown(kF10, kShift);
  EXPECT_EQ(drive.List(QueueDrive::Wait()), (std::vector<std::string>{"b.qdf", "c.qdf"}));
  EXPECT_TRUE(drive.Exists(QueueFile("A.QDF")));
}

// ---- The shape's cells ----

QueueShape ShapeOfRows(int rows) {
  QueueShape shape;
  shape.rows.resize(static_cast<std::size_t>(rows));
  return shape;
}

struct WalkCase {
  const char* name;
  ShapeHit from;
  int vk;
  ShapeHit to;
};

TEST(ShapeWalk, ArrowsWalkRowsAndBucketsAndStopAtTheEdges) {
  const QueueShape shape = ShapeOfRows(3);
  const WalkCase cases[] = {
      {"down keeps the bucket", {0, 4}, kDown, {1, 4}},
      {"up keeps the bucket", {2, 4}, kUp, {1, 4}},
      {"up stops at the first row", {0, 4}, kUp, {0, 4}},
      {"down stops at the last row", {2, -1}, kDown, {2, -1}},
      {"right from the whole row to the first bucket", {1, -1}, kRight, {1, 0}},
      {"left back to the whole row", {1, 0}, kLeft, {1, -1}},
      {"left stops at the whole row", {1, -1}, kLeft, {1, -1}},
      {"right stops at the last bucket", {1, 9}, kRight, {1, 9}},
      {"home to the first row", {2, 3}, kHome, {0, 3}},
      {"end to the last row", {0, 3}, kEnd, {2, 3}},
      {"a row past the end starts at the last", {7, 2}, kUp, {1, 2}},
      {"a bucket past the end starts at the last", {0, 12}, kLeft, {0, 8}},
  };
  for (const WalkCase& c : cases)
    EXPECT_EQ(sorvane::form::MoveShapeCell(shape, c.from, c.vk), std::optional<ShapeHit>(c.to))
        << c.name;
}

TEST(ShapeWalk, OtherKeysAndAnEmptyShape) {
  EXPECT_EQ(sorvane::form::MoveShapeCell(ShapeOfRows(3), {1, 1}, 13), std::nullopt);
  EXPECT_EQ(sorvane::form::MoveShapeCell(ShapeOfRows(3), {1, 1}, kDelete), std::nullopt);
  EXPECT_EQ(sorvane::form::MoveShapeCell(ShapeOfRows(0), {0, 2}, kDown),
            std::optional<ShapeHit>(ShapeHit{-1, -1}));
  EXPECT_EQ(sorvane::form::ClampShapeCell(ShapeOfRows(2), {5, -4}), (ShapeHit{1, -1}));
}

// The focus frame sits on what a click there would choose.
TEST(ShapeWalk, TheFocusFrameCoversTheCellsThatChooseTheSameCell) {
  QueueShape shape = ShapeOfRows(3);
  const sorvane::form::ShapeLayout layout(shape, 7, 16);
  for (const ShapeHit at : {ShapeHit{0, -1}, ShapeHit{2, -1}, ShapeHit{1, 0}, ShapeHit{2, 9}}) {
    const sorvane::form::ShapeRect r = sorvane::form::ShapeCellRect(layout, at);
    ASSERT_GT(r.width, 2);
    ASSERT_GT(r.height, 2);
    for (const auto& [x, y] : {std::pair{r.left + 1, r.top + 1},
                              std::pair{r.left + r.width - 2, r.top + r.height - 2}})
      EXPECT_EQ(layout.HitTest(x, y), std::optional<ShapeHit>(at)) << at.row << "," << at.bucket;
  }
}

// ---- Tab ----

TEST(TabOrder, FollowsTheControlsAsTheyStand) {
  const std::vector<TabStop> expected = {
      // The top line: the two frames, GO, the cross's top, the third frame.
      {"Frame1", 0}, {"Option1", 1}, {"Frame2", 0}, {"Option2", 1}, {"cmd_GO", 0},
      {"cmd_UP", 0}, {"Frame3", 0}, {"Option3", 1}, {"Option3", 2}, {"Option3", 3},
      // The counters' frame, then the cross's middle.
      {"Frame4", 0}, {"txt_Info1", 0}, {"txt_Info2", 0}, {"txt_Info3", 0},
      {"cmd_LT", 0}, {"cmd_HO", 0}, {"cmd_RT", 0},
      // The cross's foot and the row of commands, then the counters.
      {"cmd_DN", 0}, {"cmd_MAGIC1", 0}, {"cmd_MAGIC2", 0}, {"cmd_DELETE", 0},
      {"cmd_FLAG", 0}, {"cmd_UNFLAG", 0}, {"cmd_ERRORE", 0}, {"cmd_HOLD", 0},
      {"cmd_RELEASE", 0}, {"txt_NbSelV", 0}, {"txt_NbSelH", 0},
      // The grid among its panes.
      {"txt_Find", 0}, {"MSFlexGrid1", 0}, {"pic_Shape", 0}, {"txt_Preview", 0},
      {"txt_Story", 0},
  };
  EXPECT_EQ(sorvane::form::TabOrder(), expected);
}

TEST(TabOrder, HoldsEveryControlOnce) {
  std::set<std::pair<std::string, int>> controls, stops;
  for (const auto& c : sorvane::form::Controls()) controls.emplace(c.name, c.index);
  for (const TabStop& s : sorvane::form::TabOrder())
    EXPECT_TRUE(stops.emplace(s.name, s.index).second) << s.name << s.index;
  for (const auto& c : controls) EXPECT_EQ(stops.count(c), 1u) << c.first << c.second;
  EXPECT_EQ(stops.size(), controls.size() + 4) << "and the four panes";
}

}  // namespace
}  // namespace form_test
