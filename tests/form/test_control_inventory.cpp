// The inventory the front ends build from, restated here once so that an
// edit of the table shows up: every control with its kind, caption, tooltip,
// place in twips, colours, tab order, container and face; the menu tree with
// its captions and the one shortcut; the window's captions and client area.
#include "form/control_inventory.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// How a failing comparison prints colours and places.
namespace sorvane::form {
// Googletest finds a PrintTo overload by argument-dependent lookup, so it has to sit in the
// namespace of Rgb and TwipsRect. The int casts print each channel as a number even if its type is
// character-sized, e.g. "rgb(192,255,192)".
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
// Prints left, top, width and height in the order the place literals in kExpected are written, so
// a failing place can be matched against its row.
void PrintTo(const TwipsRect& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << "," << r.width << "," << r.height << "}";
}
}  // namespace sorvane::form

namespace {

using namespace sorvane::form;
using K = ControlKind;
using F = Face;

// An unset colour. In kExpected it is the back colour of the picture buttons and the grid, and the
// fore colour of every control that is not a frame.
constexpr std::optional<Rgb> kNo = std::nullopt;
// Every frame has kFrameBack behind kMagenta text, and every option button has kOptionBack behind
// it.
constexpr Rgb kFrameBack{192, 255, 192}, kMagenta{255, 0, 255}, kOptionBack{255, 192, 255};
constexpr Rgb kGreen{0, 255, 0}, kOrange{255, 128, 0}, kWhite{255, 255, 255};
constexpr Rgb kLightRed{255, 128, 128}, kLightGreen{128, 255, 128};

// This site's remailers.
constexpr std::string_view kRemailers =
    "Selected Remailer (P:\\Mercury=mx1.example.org,Q:\\Mercury=mx2.example.org)";

// In the order of the design.
const std::vector<ControlSpec> kExpected = {
    {"Frame1", 0, K::kFrame, "Parameters 1", kRemailers, {120, 120, 1455, 975}, kFrameBack, kMagenta, 0, "", F::kNone},
    {"Option1", 1, K::kOptionButton, "P:\\Mercury", "", {120, 360, 1215, 255}, kOptionBack, kNo, 1, "Frame1", F::kNone},
    {"Frame2", 0, K::kFrame, "Parameters 2", "Folder to peep in", {1680, 120, 3135, 975}, kFrameBack, kMagenta, 2, "", F::kNone},
    {"Option2", 1, K::kOptionButton, "\\Queue", "", {480, 360, 1455, 255}, kOptionBack, kNo, 3, "Frame2", F::kNone},
    {"cmd_GO", 0, K::kGraphicalButton, "GO", "Forces Reloading of Grid", {4920, 120, 2895, 255}, kGreen, kNo, 4, "", F::kNone},
    {"Frame4", 0, K::kFrame, "Files Processed (Number/Size)", "", {4920, 480, 2895, 615}, kFrameBack, kMagenta, 5, "", F::kNone},
    {"txt_Info3", 0, K::kTextBox, "00 000", "", {2160, 240, 615, 285}, kLightRed, kNo, 6, "Frame4", F::kNone},
    {"txt_Info1", 0, K::kTextBox, "00 000", "", {120, 240, 615, 285}, kLightGreen, kNo, 7, "Frame4", F::kNone},
    {"txt_Info2", 0, K::kTextBox, "00 000 000 000", "", {840, 240, 1215, 285}, kLightGreen, kNo, 8, "Frame4", F::kNone},
    {"cmd_UP", 0, K::kPictureButton, "", "", {8280, 120, 255, 375}, kNo, kNo, 10, "", F::kArrowUp},
    {"cmd_DN", 0, K::kPictureButton, "", "", {8280, 720, 255, 375}, kNo, kNo, 11, "", F::kArrowDown},
    {"cmd_MAGIC2", 0, K::kPictureButton, "", "MAGIC2 (To View Selected Messages Content)", {9360, 720, 375, 375}, kNo, kNo, 12, "", F::kConcentricSquares},
    {"cmd_LT", 0, K::kPictureButton, "", "", {7920, 480, 375, 255}, kNo, kNo, 13, "", F::kArrowLeft},
    {"cmd_RT", 0, K::kPictureButton, "", "", {8520, 480, 375, 255}, kNo, kNo, 14, "", F::kArrowRight},
    {"cmd_DELETE", 0, K::kPictureButton, "", "DELETE (To Delete Selected Messages Contents)", {9720, 720, 375, 375}, kNo, kNo, 15, "", F::kWarningTriangle},
    {"cmd_FLAG", 0, K::kPictureButton, "", "FLAG (To Flag Selected Messages)", {10080, 720, 375, 375}, kNo, kNo, 16, "", F::kSmilingFace},
    {"cmd_UNFLAG", 0, K::kPictureButton, "", "UNFLAG (To UnFlag Selected Messages)", {10440, 720, 375, 375}, kNo, kNo, 17, "", F::kFrowningFace},
    {"cmd_HOLD", 0, K::kGraphicalButton, "H", "HOLD (To Move Selected Messages in Wait Queue)", {11280, 720, 255, 375}, kWhite, kNo, 18, "", F::kNone},
    {"Frame3", 0, K::kFrame, "Parameters3", "Special Subfolder (When applicable)", {9000, 120, 2775, 495}, kFrameBack, kMagenta, 19, "", F::kNone},
    {"Option3", 1, K::kOptionButton, "", "", {120, 240, 615, 195}, kOptionBack, kNo, 20, "Frame3", F::kNone},
    {"Option3", 2, K::kOptionButton, "\\Wait", "", {840, 240, 855, 195}, kOptionBack, kNo, 21, "Frame3", F::kNone},
    {"Option3", 3, K::kOptionButton, "\\Errors", "", {1800, 240, 855, 195}, kOptionBack, kNo, 22, "Frame3", F::kNone},
    {"cmd_HO", 0, K::kGraphicalButton, "", "", {8280, 480, 255, 255}, kOrange, kNo, 23, "", F::kNone},
    {"cmd_MAGIC1", 0, K::kPictureButton, "", "MAGIC1 (To View Selected Messages Content)", {9000, 720, 375, 375}, kNo, kNo, 24, "", F::kConcentricSquares},
    {"txt_NbSelV", 0, K::kTextBox, "", "", {7920, 840, 375, 285}, kWhite, kNo, 25, "", F::kNone},
    {"txt_NbSelH", 0, K::kTextBox, "", "", {8520, 840, 375, 285}, kWhite, kNo, 26, "", F::kNone},
    {"cmd_ERRORE", 0, K::kGraphicalButton, "E", "ERRORE (To Move Selected Messages in Error Queue)", {11040, 720, 255, 375}, kOrange, kNo, 27, "", F::kNone},
    {"cmd_RELEASE", 0, K::kGraphicalButton, "R", "RELEASE (To Move Selected Messages back in normal  Queue)", {11520, 720, 255, 375}, kGreen, kNo, 28, "", F::kNone},
    {"MSFlexGrid1", 0, K::kGrid, "", "Double-Click to Modify, Right-Click for PopupMenu,Left-Click on Hd to Sort", {120, 1200, 11655, 6975}, kNo, kNo, 9, "", F::kNone},
};

// Labels a control as the design names it: the bare name for index 0, otherwise the index in
// parentheses. So Id("Option3", 2) gives "Option3(2)" and Id("cmd_GO", 0) gives "cmd_GO"; Describe
// uses the same form for menus.
std::string Id(std::string_view name, int index) {
  return std::string(name) + (index != 0 ? "(" + std::to_string(index) + ")" : "");
}

// Walks both tables in step, so a reordered row fails as surely as an edited one. The size is
// asserted first so the loop cannot read past the shorter table.
TEST(ControlInventory, HoldsExactlyTheDesignedControls) {
  const auto controls = Controls();
  ASSERT_EQ(controls.size(), kExpected.size());
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    const ControlSpec& want = kExpected[i];
    const ControlSpec& got = controls[i];
    SCOPED_TRACE(Id(want.name, want.index));
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.index, want.index);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.caption, want.caption);
    EXPECT_EQ(got.toolTip, want.toolTip);
    EXPECT_EQ(got.place, want.place);
    EXPECT_EQ(got.back, want.back);
    EXPECT_EQ(got.fore, want.fore);
    EXPECT_EQ(got.tabIndex, want.tabIndex);
    EXPECT_EQ(got.container, want.container);
    EXPECT_EQ(got.face, want.face);
    // Compares addresses, so the lookup must point into the very storage that Controls() yields,
    // not at an equal copy.
    EXPECT_EQ(FindControl(want.name, want.index), &got);
  }
}

// A multiset rather than a set, so a tab index used twice shows as an extra entry and a skipped
// one as a missing entry; the 29 controls must fill 0 to 28.
TEST(ControlInventory, TabOrderRunsFrom0To28EachOnce) {
  std::multiset<int> tabs;
  for (const ControlSpec& c : Controls()) tabs.insert(c.tabIndex);
  std::multiset<int> expected;
  for (int i = 0; i <= 28; ++i) expected.insert(i);
  EXPECT_EQ(tabs, expected);
}

// The chain a user tabs through: MSFlexGrid1 between txt_Info2 and cmd_UP,
// ascending, every control once.
TEST(ControlInventory, ControlsInTabOrderFollowTabIndex) {
  // Position i must hold tabIndex i; together with the test above, this asks for a sort by
  // tabIndex over every control.
  const std::vector<const ControlSpec*> order = ControlsInTabOrder();
  ASSERT_EQ(order.size(), Controls().size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->tabIndex, int(i));
  EXPECT_EQ(order[8]->name, "txt_Info2");
  // MSFlexGrid1 is the last row of the table but has tab index 9, so finding it at position 9
  // shows the list is sorted rather than in table order.
  EXPECT_EQ(order[9]->name, "MSFlexGrid1");
  EXPECT_EQ(order[10]->name, "cmd_UP");
}

// Every name the view interface hands out is a control or menu of the table.
TEST(ControlInventory, ViewNamesAreInventoryNames) {
  const std::vector<std::pair<TextBox, std::string_view>> boxes{
      {TextBox::txt_Info1, "txt_Info1"},   {TextBox::txt_Info2, "txt_Info2"},
      {TextBox::txt_Info3, "txt_Info3"},   {TextBox::txt_NbSelV, "txt_NbSelV"},
      {TextBox::txt_NbSelH, "txt_NbSelH"}};
  for (const auto& [box, name] : boxes) {
    EXPECT_EQ(NameOf(box), name);
    // Asserted so that the kind check on the next line never dereferences a null pointer. The name
    // is looked up alone, as every control outside an array is.
    ASSERT_NE(FindControl(NameOf(box)), nullptr) << name;
    EXPECT_EQ(FindControl(NameOf(box))->kind, K::kTextBox);
  }
  EXPECT_EQ(NameOf(Popup::MnuPOPH), "MnuPOPH");
  EXPECT_EQ(NameOf(Popup::MnuPOPB), "MnuPOPB");
  // Popups are menus, so they are looked up with FindMenu; as LooksUpByNameAndIndex shows,
  // FindControl finds no menu.
  EXPECT_NE(FindMenu(NameOf(Popup::MnuPOPH)), nullptr);
  EXPECT_NE(FindMenu(NameOf(Popup::MnuPOPB)), nullptr);
  // Groups 1 to 3 name the three option arrays; 0, 4 and -1, just outside that range, must give
  // the empty name.
  const std::vector<std::pair<int, std::string_view>> groups{
      {0, ""}, {1, "Option1"}, {2, "Option2"}, {3, "Option3"}, {4, ""}, {-1, ""}};
  for (const auto& [group, name] : groups) EXPECT_EQ(OptionArray(group), name) << group;
  // Index 1 is the lowest member index of each array, so every group's name has to resolve to a
  // real control.
  for (int group = 1; group <= 3; ++group)
    EXPECT_NE(FindControl(OptionArray(group), 1), nullptr) << group;
}

// A text too wide for its box at the dialog font gets the largest half-point
// size that fits; one that fits keeps the dialog font.
TEST(ControlInventory, FittingPointsShrinksOnlyATextThatDoesNotFit) {
  // available is the width in pixels the text may take; want is the size FittingPoints must
  // return.
  struct Case {
    const char* name;
    int available;
    double want;
  };
  // 5 pixels per point: 40 pixels at 8 points.
  const Case cases[] = {
      {"fits", 40, 8}, {"roomy", 400, 8}, {"one step", 39, 7.5}, {"three steps", 33, 6.5},
      {"never fits", 1, 5}, {"exactly at 5.5", 28, 5.5},
  };
  for (const Case& c : cases) {
    std::vector<double> asked;
    // The measure records every size it is asked for and returns the width the text would take at
    // that size.
    const double got = FittingPoints(c.available, [&](double points) {
      asked.push_back(points);
      return static_cast<int>(points * 5 + 0.5);
    });
    EXPECT_EQ(got, c.want) << c.name;
    ASSERT_FALSE(asked.empty()) << c.name;
    // Every case, even one that never fits, must start its search from the dialog font.
    EXPECT_EQ(asked.front(), kDialogFontPoints) << c.name;
  }
}

// A container is a frame of the client area; option buttons sit in frames,
// one array per frame, and only they are array members.
TEST(ControlInventory, ContainersAreFramesOfTheClientArea) {
  // Maps each container to the option arrays inside it; the set keeps Option3's three members as
  // one name.
  std::map<std::string_view, std::set<std::string_view>> arraysIn;
  for (const ControlSpec& c : Controls()) {
    SCOPED_TRACE(Id(c.name, c.index));
    // Holds both ways: only option buttons are array members, and no option button has index 0.
    EXPECT_EQ(c.index != 0, c.kind == K::kOptionButton);
    if (c.kind == K::kOptionButton) arraysIn[c.container].insert(c.name);
    if (c.container.empty()) continue;
    const ControlSpec* frame = FindControl(c.container);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, K::kFrame);
    // A frame must itself sit on the client area, so frames never nest.
    EXPECT_EQ(frame->container, "");
  }
  // Frame4 holds only text boxes, so it has no entry. The extra parentheses keep the braced map's
  // commas from splitting the macro arguments.
  EXPECT_EQ(arraysIn, (std::map<std::string_view, std::set<std::string_view>>{
                          {"Frame1", {"Option1"}}, {"Frame2", {"Option2"}}, {"Frame3", {"Option3"}}}));
}

// The RELEASE tooltip keeps its two blanks before "Queue".
TEST(ControlInventory, ReleaseToolTipHasTheDoubleBlank) {
  const ControlSpec* release = FindControl("cmd_RELEASE");
  ASSERT_NE(release, nullptr);
  EXPECT_NE(release->toolTip.find("normal  Queue)"), std::string_view::npos);
}

TEST(ControlInventory, LooksUpByNameAndIndex) {
  ASSERT_NE(FindControl("Option3", 2), nullptr);
  EXPECT_EQ(FindControl("Option3", 2)->caption, "\\Wait");
  EXPECT_EQ(FindControl("Option3"), nullptr);  // an array member needs its index
  // An index past the array's three members finds nothing, as does any index on a control that is
  // not an array.
  EXPECT_EQ(FindControl("Option3", 4), nullptr);
  EXPECT_EQ(FindControl("cmd_GO", 1), nullptr);
  // Names compare with letter case, and menu names are not controls.
  EXPECT_EQ(FindControl("cmd_go"), nullptr);
  EXPECT_EQ(FindControl("MnuGrid"), nullptr);
}

TEST(ControlInventory, WindowCaptionsAndClientArea) {
  EXPECT_EQ(kDesignCaption, "frm_Sorvane");
  EXPECT_EQ(kApplicationTitle, "Sorvane");
  EXPECT_EQ(kClientWidthTwips, 11880);
  // The grid, the largest control, ends at 120 + 11655 = 11775 across and 1200 + 6975 = 8175 down,
  // inside this area.
  EXPECT_EQ(kClientHeightTwips, 8310);
}

// ---- Menus -------------------------------------------------------------------------

// A menu as one line per entry: "name(index) caption [shortcut]", nested
// entries indented, separators as "-", "(disabled)" after an item built
// greyed.
void Describe(const std::vector<MenuSpec>& menus, const std::string& indent,
              std::vector<std::string>& out) {
  // Depth first: a menu's line comes before its items, and each level is indented two blanks more,
  // so "MnuPOPB" at two blanks is followed by its items at four.
  for (const MenuSpec& m : menus) {
    std::string line = indent + Id(m.name, m.index) + " " +
                        (m.IsSeparator() ? std::string("-") : std::string(m.caption));
    if (!m.shortcut.empty()) line += " [" + std::string(m.shortcut) + "]";
    // Only an item built greyed gets the marker; the tree expects it on Undo alone.
    if (!m.enabled) line += " (disabled)";
    out.push_back(line);
    Describe(m.items, indent + "  ", out);
  }
}

// The two Explorer menus differ only in their names, so their lines are generated: the top menu,
// then items 1 to 7 whose captions are explorerFolders in order. The names are compared exactly as
// spelled in the table.
TEST(MenuTree, HoldsTheDesignedMenusInOrder) {
  const std::vector<std::string> explorerFolders = {
      "Me", "Mail", "P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_E",
      "P:\\Pmail\\Mail\\Admin", "P:\\Pmail\\Mail\\_Bounces", "P:\\Pmail\\Mail\\_Remail"};
  std::vector<std::string> expected;
  for (const auto& [menu, caption, items] :
       {std::tuple{"MnuExplorer1", "Explorer1", "MnuSExplorer1"},
        std::tuple{"MnuEXplorer2", "Explorer2", "MnuSExplorer2"}}) {
    expected.push_back(std::string(menu) + " " + caption);
    // Item indexes run from 1, so item i takes folder i - 1; Id writes each as "MnuSExplorer1(1)"
    // and so on.
    for (int i = 1; i <= 7; ++i)
      expected.push_back("  " + Id(items, i) + " " + explorerFolders[static_cast<std::size_t>(i - 1)]);
  }
  // Grid names have index 0, so their lines carry no parentheses; shortcuts print in brackets,
  // e.g. "Select All [Ctrl+A]".
  const std::vector<std::string> grid = {
      "MnuGrid Grid",
      "  MnuPOPH Header",
      "    MnuPOPHSortX Sort x",
      "    MnuPOPHSortA Sort +",
      "    MnuPOPHSortD Sort -",
      "  MnuPOPB Body",
      "    MnuPOPBSelectAll Select All [Ctrl+A]",
      "    sep1 -",
      "    MnuPOPBDelete Delete",
      "    MnuPOPBFlag Flag",
      "    MnuPOPBUnFlag UnFlag",
      "    MnuPOPBMagic1 Magic1",
      "    MnuPOPBMagic2 Magic2",
      "    MnuPOPBMagic3 Magic3",
      "    sep2 -",
      "    MnuPOPBErrore Errore",
      "    MnuPOPBHold Hold",
      "    MnuPOPBRelease Release",
      "    sep3 -",
      "    MnuPOPBUndo Undo [Ctrl+Z] (disabled)",
      "    sep4 -",
      "    MnuPOPBFind Find [Ctrl+F]",
      "    MnuPOPBShape Shape",
      "    MnuPOPBPreview Preview",
      "    MnuPOPBStory Story [F8]",
      "    MnuPOPBWatch Watch [F9]",
      "    MnuPOPBDecoded Decoded text",
  };
  expected.insert(expected.end(), grid.begin(), grid.end());

  std::vector<std::string> actual;
  Describe(MenuBar(), "", actual);
  EXPECT_EQ(actual, expected);
}

TEST(MenuTree, SeparatorsAreEmptyLeaves) {
  for (const char* name : {"sep1", "sep2", "sep3"}) {
    const MenuSpec* sep = FindMenu(name);
    ASSERT_NE(sep, nullptr) << name;
    EXPECT_TRUE(sep->IsSeparator()) << name;
  }
  // Menus with items and a plain leaf are checked too, so IsSeparator cannot merely mean "has no
  // items".
  for (const char* name : {"MnuGrid", "MnuPOPH", "MnuPOPB", "MnuPOPBDelete"}) {
    ASSERT_NE(FindMenu(name), nullptr) << name;
    EXPECT_FALSE(FindMenu(name)->IsSeparator()) << name;
  }
}

TEST(MenuTree, LooksUpAnywhereInTheTree) {
  ASSERT_NE(FindMenu("MnuPOPBHold"), nullptr);
  EXPECT_EQ(FindMenu("MnuPOPBHold")->caption, "Hold");
  ASSERT_NE(FindMenu("MnuSExplorer2", 7), nullptr);
  EXPECT_EQ(FindMenu("MnuSExplorer2", 7)->caption, "P:\\Pmail\\Mail\\_Remail");
  // Index 8 lies past the seven items and 0 below the first, so both find nothing. The lookup is
  // case-sensitive and finds no control names.
  EXPECT_EQ(FindMenu("MnuSExplorer2", 8), nullptr);
  EXPECT_EQ(FindMenu("MnuSExplorer1", 0), nullptr);
  EXPECT_EQ(FindMenu("mnugrid"), nullptr);
  EXPECT_EQ(FindMenu("cmd_GO"), nullptr);
}

}  // namespace
