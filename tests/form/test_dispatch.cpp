// Click by name: every control and menu item of the inventory that has a
// click handler runs exactly that handler; frames, text boxes, the grid,
// menus and separators run nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/control_inventory.h"
#include "form_fixture.h"

namespace form_test {
namespace {

using sorvane::form::ControlKind;
using sorvane::form::MenuSpec;

struct DispatchCase {
  const char* name;
  int index;
  std::function<void(SorvaneForm&)> handler;
  // Column 5, current when the handler runs, carries the "+" marker: "Sort x"
  // then sorts descending, so a case tells it apart from "Sort +".
  bool markedAscending = false;
  // Row 2 held first, so that Undo has something to undo.
  bool afterHold = false;
};

std::string Label(const DispatchCase& c) {
  std::string label = c.name;
  if (c.index != 0) label += "_" + std::to_string(c.index);
  if (c.markedAscending) label += "_marked";
  if (c.afterHold) label += "_after_hold";
  return label;
}

using F = SorvaneForm;

std::vector<DispatchCase> HandlerCases() {
  std::vector<DispatchCase> cases = {
      {"cmd_GO", 0, &F::cmd_GO_Click},
      {"cmd_UP", 0, &F::cmd_UP_Click},
      {"cmd_DN", 0, &F::cmd_DN_Click},
      {"cmd_LT", 0, &F::cmd_LT_Click},
      {"cmd_RT", 0, &F::cmd_RT_Click},
      {"cmd_HO", 0, &F::cmd_HO_Click},
      {"cmd_MAGIC1", 0, &F::cmd_MAGIC1_Click},
      {"cmd_MAGIC2", 0, &F::cmd_MAGIC2_Click},
      {"cmd_DELETE", 0, &F::cmd_DELETE_Click},
      {"cmd_FLAG", 0, &F::cmd_FLAG_Click},
      {"cmd_UNFLAG", 0, &F::cmd_UNFLAG_Click},
      {"cmd_ERRORE", 0, &F::cmd_ERRORE_Click},
      {"cmd_HOLD", 0, &F::cmd_HOLD_Click},
      {"cmd_RELEASE", 0, &F::cmd_RELEASE_Click},
      {"MnuPOPHSortX", 0, &F::MnuPOPHSortX_Click},
      {"MnuPOPHSortX", 0, &F::MnuPOPHSortX_Click, true},
      {"MnuPOPHSortA", 0, &F::MnuPOPHSortA_Click, true},
      {"MnuPOPHSortD", 0, &F::MnuPOPHSortD_Click},
      {"MnuPOPBSelectAll", 0, &F::MnuPOPBSelectAll_Click},
      {"MnuPOPBDelete", 0, &F::MnuPOPBDelete_Click},
      {"MnuPOPBFlag", 0, &F::MnuPOPBFlag_Click},
      {"MnuPOPBUnFlag", 0, &F::MnuPOPBUnFlag_Click},
      {"MnuPOPBMagic1", 0, &F::MnuPOPBMagic1_Click},
      {"MnuPOPBMagic2", 0, &F::MnuPOPBMagic2_Click},
      {"MnuPOPBMagic3", 0, &F::MnuPOPBMagic3_Click},
      {"MnuPOPBErrore", 0, &F::MnuPOPBErrore_Click},
      {"MnuPOPBHold", 0, &F::MnuPOPBHold_Click},
      {"MnuPOPBRelease", 0, &F::MnuPOPBRelease_Click},
      {"MnuPOPBUndo", 0, &F::MnuPOPBUndo_Click, false, true},
      {"MnuPOPBShape", 0, &F::MnuPOPBShape_Click},
      {"MnuPOPBFind", 0, &F::MnuPOPBFind_Click},
      {"MnuPOPBWatch", 0, &F::MnuPOPBWatch_Click},
      {"MnuPOPBPreview", 0, &F::MnuPOPBPreview_Click},
      {"MnuPOPBStory", 0, &F::MnuPOPBStory_Click},
      {"MnuPOPBDecoded", 0, &F::MnuPOPBDecoded_Click},
      {"Option1", 1, [](F& f) { f.Option1_Click(1); }},
      {"Option2", 1, [](F& f) { f.Option2_Click(1); }},
  };
  for (std::int16_t i = 1; i <= 3; ++i)
    cases.push_back({"Option3", i, [i](F& f) { f.Option3_Click(i); }});
  for (std::int16_t i = 1; i <= 7; ++i) {
    cases.push_back({"MnuSExplorer1", i, [i](F& f) { f.MnuSExplorer1_Click(i); }});
    cases.push_back({"MnuSExplorer2", i, [i](F& f) { f.MnuSExplorer2_Click(i); }});
  }
  return cases;
}

// Four jobs with QIF files named in falling order, rows 1, 2 and 4 flagged, rows 2 to 3 and
// columns 2 to 5 selected with the current cell in row 3, column 5: every
// handler changes something from here, and no two alike.
void Prepare(FormRig& rig, bool markedAscending, bool afterHold) {
  for (int i = 1; i <= 4; ++i) {
    JobSpec job = Job("JOB" + std::to_string(i));
    job.re = i;
    job.qif = "QIF" + std::to_string(5 - i) + ".QIF";  // sorts against the scan order
    WriteJob(rig.drive, job);
    rig.drive.Write(QueueFile(job.qif), "qif " + std::to_string(i));
  }
  rig.Load();
  for (int row : {1, 2, 4}) {
    Select(rig.grid, {row, 1, row, 1});
    rig.form.MnuPOPBFlag_Click();
  }
  if (afterHold) {
    Select(rig.grid, {2, 1, 2, 1});
    rig.form.MnuPOPBHold_Click();
  }
  if (markedAscending) rig.grid.SetTextMatrix(0, 5, "Date:+");
  Select(rig.grid, {3, 5, 2, 2});
}

// `lines` with its "listed" lines in name order, the others as they were.
std::vector<std::string> ListingsSorted(std::vector<std::string> lines) {
  auto listed = std::stable_partition(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("listed ", 0) != 0;
  });
  std::sort(listed, lines.end());
  return lines;
}

using ClickByName = ::testing::TestWithParam<DispatchCase>;

// Two fresh forms in the same state: one gets Click(name, index), the other
// the handler itself. They must come out equal, and changed.
TEST_P(ClickByName, RunsExactlyItsHandler) {
  const DispatchCase& c = GetParam();
  std::vector<std::string> before[2], after[2];
  for (int run = 0; run < 2; ++run) {
    FormRig rig;
    Prepare(rig, c.markedAscending, c.afterHold);
    before[run] = Snapshot(rig);
    const int posted = rig.view.PostedInAll();
    if (run == 0) {
      EXPECT_TRUE(rig.form.Click(c.name, c.index));
    } else {
      c.handler(rig.form);
    }
    // The story is composed on a thread of its own, which lists the log
    // folders (several at once): wait for its text, and compare listings as
    // sets, so that the thread's timing cannot tell the two runs apart.
    if (c.name == std::string_view("MnuPOPBStory")) {
      ASSERT_TRUE(rig.view.WaitPosted(posted + 1));
    }
    after[run] = ListingsSorted(Snapshot(rig));
  }
  EXPECT_EQ(before[0], before[1]);
  EXPECT_NE(after[1], before[1]) << "the handler changed nothing from this state";
  EXPECT_EQ(after[0], after[1]);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ClickByName, ::testing::ValuesIn(HandlerCases()),
                         [](const auto& info) { return Label(info.param); });

// From the prepared state no two handlers have the same effect (but for the
// eight buttons, which run their menu commands), so a name dispatched to the
// wrong handler cannot pass the test above.
TEST(ClickByNameCoverage, NoTwoHandlersAlikeFromThePreparedState) {
  const std::set<std::string> buttons = {"cmd_MAGIC1", "cmd_MAGIC2", "cmd_DELETE",
                                         "cmd_FLAG",   "cmd_UNFLAG", "cmd_ERRORE",
                                         "cmd_HOLD",   "cmd_RELEASE"};
  std::vector<std::pair<std::string, std::vector<std::string>>> seen[2];
  for (const DispatchCase& c : HandlerCases()) {
    if (buttons.count(c.name)) continue;
    FormRig rig;
    Prepare(rig, c.markedAscending, c.afterHold);
    c.handler(rig.form);
    auto& group = seen[c.markedAscending ? 1 : 0];
    const std::vector<std::string> after = Snapshot(rig);
    for (const auto& [label, other] : group) EXPECT_NE(after, other) << Label(c) << " vs " << label;
    group.emplace_back(Label(c), after);
  }
}

// Every item of the inventory that a user can click.
std::set<std::pair<std::string, int>> ClickableInInventory() {
  std::set<std::pair<std::string, int>> clickable;
  for (const auto& c : sorvane::form::Controls()) {
    if (c.kind == ControlKind::kOptionButton || c.kind == ControlKind::kGraphicalButton ||
        c.kind == ControlKind::kPictureButton)
      clickable.emplace(std::string(c.name), c.index);
  }
  std::function<void(const std::vector<MenuSpec>&)> walk = [&](const auto& menus) {
    for (const MenuSpec& m : menus) {
      if (m.items.empty() && !m.IsSeparator()) clickable.emplace(std::string(m.name), m.index);
      walk(m.items);
    }
  };
  walk(sorvane::form::MenuBar());
  return clickable;
}

// The cases above cover the inventory: a control or menu item added to the
// table without a case here fails.
TEST(ClickByNameCoverage, EveryClickableItemOfTheInventoryHasACase) {
  std::set<std::pair<std::string, int>> cased;
  for (const DispatchCase& c : HandlerCases()) cased.emplace(c.name, c.index);
  EXPECT_EQ(cased, ClickableInInventory());
}

// Everything else in the inventory, and names it does not hold, runs
// nothing and changes nothing.
TEST(ClickByNameCoverage, NothingElseRuns) {
  const auto clickable = ClickableInInventory();
  std::vector<std::pair<std::string, int>> others;
  for (const auto& c : sorvane::form::Controls())
    if (!clickable.count({std::string(c.name), c.index})) others.emplace_back(c.name, c.index);
  std::function<void(const std::vector<MenuSpec>&)> walk = [&](const auto& menus) {
    for (const MenuSpec& m : menus) {
      if (!clickable.count({std::string(m.name), m.index})) others.emplace_back(m.name, m.index);
      walk(m.items);
    }
  };
  walk(sorvane::form::MenuBar());
  const std::vector<std::pair<std::string, int>> expectedOthers = {
      {"Frame1", 0},    {"Frame2", 0},    {"Frame4", 0},     {"txt_Info3", 0},
      {"txt_Info1", 0}, {"txt_Info2", 0}, {"Frame3", 0},     {"txt_NbSelV", 0},
      {"txt_NbSelH", 0}, {"MSFlexGrid1", 0}, {"MnuExplorer1", 0}, {"MnuEXplorer2", 0},
      {"MnuGrid", 0},   {"MnuPOPH", 0},   {"MnuPOPB", 0},    {"sep1", 0},
      {"sep2", 0},      {"sep3", 0},      {"sep4", 0}};
  EXPECT_EQ(others, expectedOthers);

  // Names not in the inventory, letter case that differs, an index where the
  // name has none, no index where it needs one, an index no member has.
  const std::vector<std::pair<std::string, int>> unknown = {
      {"", 0},          {"cmd_go", 0},       {"CMD_GO", 0},       {"cmd_GO ", 0},
      {"cmd_GO", 1},    {"MnuPOPBDelete", 2}, {"Option3", 0},     {"MnuSExplorer1", 0},
      {"Option4", 1},   {"MnuSExplorer3", 1}, {"cmd_GO_Click", 0}, {"mnupopbdelete", 0},
      // Indexes past 16 bits are no members either, whatever they wrap to.
      {"Option3", 65538}, {"Option1", -65535}, {"MnuSExplorer1", 65537}};
  others.insert(others.end(), unknown.begin(), unknown.end());

  FormRig rig;
  Prepare(rig, false, false);
  const auto before = Snapshot(rig);
  for (const auto& [name, index] : others)
    EXPECT_FALSE(rig.form.Click(name, index)) << name << "(" << index << ")";
  EXPECT_EQ(Snapshot(rig), before);
}

}  // namespace
}  // namespace form_test
