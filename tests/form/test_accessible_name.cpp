// The names screen readers say for the form's controls.
#include "form/accessible_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

using namespace sorvane::form;

struct Case {
  std::string_view control;
  int index;
  std::string_view name;
};

// A caption where one is shown; the inventory name for text boxes, whose
// caption is their text, and for controls without a caption.
TEST(AccessibleName, CaptionElseInventoryName) {
  static constexpr Case kCases[] = {
      {"cmd_GO", 0, "GO"},
      {"Frame4", 0, "Files Processed (Number/Size)"},
      {"Option3", 2, "\\Wait"},
      {"Option3", 1, "Option3(1)"},
      {"txt_Info1", 0, "txt_Info1"},
      {"txt_NbSelV", 0, "txt_NbSelV"},
      {"cmd_UP", 0, "cmd_UP"},
      {"cmd_DELETE", 0, "cmd_DELETE"},
      {"cmd_HO", 0, "cmd_HO"},
      {"MSFlexGrid1", 0, "Jobs"},
  };
  for (const Case& c : kCases) {
    const ControlSpec* spec = FindControl(c.control, c.index);
    ASSERT_NE(spec, nullptr) << c.control;
    EXPECT_EQ(AccessibleNameOf(*spec), c.name) << c.control << "(" << c.index << ")";
  }
}

// Every control has a name, and no two controls share one: a screen
// reader's list of controls tells them apart.
TEST(AccessibleName, EveryControlNamedOnce) {
  std::set<std::string> seen;
  for (const ControlSpec& spec : Controls()) {
    const std::string name = AccessibleNameOf(spec);
    EXPECT_FALSE(name.empty()) << spec.name;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
}

}  // namespace

namespace {

// A shape row as said: the label without its indent, the total with the
// right noun; then the filled columns under their headers, blanks skipped.
TEST(AccessibleName, ShapeRowSaysLabelTotalAndFilledColumns) {
  QueueShape shape;
  ShapeRow row;
  row.label = "  example.com ";
  row.total = "1";
  row.buckets[0] = "1";
  row.buckets[2] = "";
  row.unknown = "";
  row.bytes = "1.2 KB";
  row.oldest = "25m";
  shape.rows.push_back(row);
  const ShapeLayout layout(shape, 7, 16);
  EXPECT_EQ(ShapeRowName(row), "example.com: 1 job");
  EXPECT_EQ(ShapeRowDescription(layout, row), "5m: 1, bytes: 1.2 KB, oldest: 25m");
  row.total = "12";
  row.buckets[9] = "4";
  EXPECT_EQ(ShapeRowName(row), "example.com: 12 jobs");
  EXPECT_EQ(ShapeRowDescription(layout, row), "5m: 1, 1280m+: 4, bytes: 1.2 KB, oldest: 25m");
}

}  // namespace
