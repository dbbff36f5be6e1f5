/*
 * Describes the window's controls and menus as tables. A fixed design list of controls is
 * expanded, for each set of remailer pairs, into one Option1 button per root, plus an all-servers
 * button when there are several roots. Frame1 grows and the grid shrinks by the same amount. Each
 * table is cached for the process behind a mutex, so the spans and pointers handed out stay valid.
 * The menu bar is built once and searched by name and index. Helpers map enums to control names,
 * fit a font size to a width and compose Frame1's tool tip from the site's pairs.
 */
#include "form/control_inventory.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <mutex>

#include "form/queue_grid.h"

namespace sorvane::form {
namespace {

// Background and text colours used by the design list below.
constexpr Rgb kFrameBack{192, 255, 192};
constexpr Rgb kFrameText{255, 0, 255};
constexpr Rgb kOptionBack{255, 192, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kOrange{255, 128, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLightRed{255, 128, 128};
constexpr Rgb kLightGreen{128, 255, 128};

// The remailer machines of a site, as root folder=host pairs: an example,
// shown until the site settings file names its own (RemailerToolTip).
constexpr std::string_view kFrame1ToolTip =
    "Selected Remailer (P:\\Mercury=mx1.example.org,Q:\\Mercury=mx2.example.org)";

using K = ControlKind;
using F = Face;
// The absent colour of controls that set none of their own.
constexpr std::optional<Rgb> kNoColour = std::nullopt;

// The design list. The integer after the place is the tab index, and ControlsInTabOrder sorts by
// it; the grid holds 9 though it is listed last. The lone Option1 entry is the template that
// BuildTable expands. Option3 is one array of three buttons indexed 1 to 3, the first with no
// caption. A non-empty parent name sets a control inside that frame.
constexpr std::array kControls{
    ControlSpec{"Frame1", 0, K::kFrame, "Parameters 1", kFrame1ToolTip,
                {120, 120, 1455, 975}, kFrameBack, kFrameText, 0, "", F::kNone},
    ControlSpec{"Option1", 1, K::kOptionButton, "P:\\Mercury", "",
                {120, 360, 1215, 255}, kOptionBack, kNoColour, 1, "Frame1", F::kNone},
    ControlSpec{"Frame2", 0, K::kFrame, "Parameters 2", "Folder to peep in",
                {1680, 120, 3135, 975}, kFrameBack, kFrameText, 2, "", F::kNone},
    ControlSpec{"Option2", 1, K::kOptionButton, "\\Queue", "",
                {480, 360, 1455, 255}, kOptionBack, kNoColour, 3, "Frame2", F::kNone},
    ControlSpec{"cmd_GO", 0, K::kGraphicalButton, "GO", "Forces Reloading of Grid",
                {4920, 120, 2895, 255}, kGreen, kNoColour, 4, "", F::kNone},
    ControlSpec{"Frame4", 0, K::kFrame, "Files Processed (Number/Size)", "",
                {4920, 480, 2895, 615}, kFrameBack, kFrameText, 5, "", F::kNone},
    ControlSpec{"txt_Info3", 0, K::kTextBox, "00 000", "",
                {2160, 240, 615, 285}, kLightRed, kNoColour, 6, "Frame4", F::kNone},
    ControlSpec{"txt_Info1", 0, K::kTextBox, "00 000", "",
                {120, 240, 615, 285}, kLightGreen, kNoColour, 7, "Frame4", F::kNone},
    ControlSpec{"txt_Info2", 0, K::kTextBox, "00 000 000 000", "",
                {840, 240, 1215, 285}, kLightGreen, kNoColour, 8, "Frame4", F::kNone},
    ControlSpec{"cmd_UP", 0, K::kPictureButton, "", "",
                {8280, 120, 255, 375}, kNoColour, kNoColour, 10, "", F::kArrowUp},
    ControlSpec{"cmd_DN", 0, K::kPictureButton, "", "",
                {8280, 720, 255, 375}, kNoColour, kNoColour, 11, "", F::kArrowDown},
    ControlSpec{"cmd_MAGIC2", 0, K::kPictureButton, "",
                "MAGIC2 (To View Selected Messages Content)",
                {9360, 720, 375, 375}, kNoColour, kNoColour, 12, "", F::kConcentricSquares},
    ControlSpec{"cmd_LT", 0, K::kPictureButton, "", "",
                {7920, 480, 375, 255}, kNoColour, kNoColour, 13, "", F::kArrowLeft},
    ControlSpec{"cmd_RT", 0, K::kPictureButton, "", "",
                {8520, 480, 375, 255}, kNoColour, kNoColour, 14, "", F::kArrowRight},
    ControlSpec{"cmd_DELETE", 0, K::kPictureButton, "",
                "DELETE (To Delete Selected Messages Contents)",
                {9720, 720, 375, 375}, kNoColour, kNoColour, 15, "", F::kWarningTriangle},
    ControlSpec{"cmd_FLAG", 0, K::kPictureButton, "", "FLAG (To Flag Selected Messages)",
                {10080, 720, 375, 375}, kNoColour, kNoColour, 16, "", F::kSmilingFace},
    ControlSpec{"cmd_UNFLAG", 0, K::kPictureButton, "", "UNFLAG (To UnFlag Selected Messages)",
                {10440, 720, 375, 375}, kNoColour, kNoColour, 17, "", F::kFrowningFace},
    ControlSpec{"cmd_HOLD", 0, K::kGraphicalButton, "H",
                "HOLD (To Move Selected Messages in Wait Queue)",
                {11280, 720, 255, 375}, kWhite, kNoColour, 18, "", F::kNone},
    ControlSpec{"Frame3", 0, K::kFrame, "Parameters3", "Special Subfolder (When applicable)",
                {9000, 120, 2775, 495}, kFrameBack, kFrameText, 19, "", F::kNone},
    ControlSpec{"Option3", 1, K::kOptionButton, "", "",
                {120, 240, 615, 195}, kOptionBack, kNoColour, 20, "Frame3", F::kNone},
    ControlSpec{"Option3", 2, K::kOptionButton, "\\Wait", "",
                {840, 240, 855, 195}, kOptionBack, kNoColour, 21, "Frame3", F::kNone},
    ControlSpec{"Option3", 3, K::kOptionButton, "\\Errors", "",
                {1800, 240, 855, 195}, kOptionBack, kNoColour, 22, "Frame3", F::kNone},
    ControlSpec{"cmd_HO", 0, K::kGraphicalButton, "", "",
                {8280, 480, 255, 255}, kOrange, kNoColour, 23, "", F::kNone},
    ControlSpec{"cmd_MAGIC1", 0, K::kPictureButton, "",
                "MAGIC1 (To View Selected Messages Content)",
                {9000, 720, 375, 375}, kNoColour, kNoColour, 24, "", F::kConcentricSquares},
    ControlSpec{"txt_NbSelV", 0, K::kTextBox, "", "",
                {7920, 840, 375, 285}, kWhite, kNoColour, 25, "", F::kNone},
    ControlSpec{"txt_NbSelH", 0, K::kTextBox, "", "",
                {8520, 840, 375, 285}, kWhite, kNoColour, 26, "", F::kNone},
    ControlSpec{"cmd_ERRORE", 0, K::kGraphicalButton, "E",
                "ERRORE (To Move Selected Messages in Error Queue)",
                {11040, 720, 255, 375}, kOrange, kNoColour, 27, "", F::kNone},
    ControlSpec{"cmd_RELEASE", 0, K::kGraphicalButton, "R",
                "RELEASE (To Move Selected Messages back in normal  Queue)",
                {11520, 720, 255, 375}, kGreen, kNoColour, 28, "", F::kNone},
    ControlSpec{"MSFlexGrid1", 0, K::kGrid, "", form::kGridToolTip,
                {120, 1200, 11655, 6975}, kNoColour, kNoColour, 9, "", F::kNone},
};

// A menu item with no sub-items, at index 0 unless it is one of an array.
MenuSpec Item(std::string_view name, std::string_view caption, int index = 0,
              std::string_view shortcut = "") {
  return MenuSpec{name, index, caption, shortcut, {}};
}

// A separator is an item with an empty caption, and each one carries a name of its own.
MenuSpec Separator(std::string_view name) { return MenuSpec{name, 0, "", "", {}}; }

// Works on a copy and returns it with enabled cleared. The bar uses it for Undo, which SetUndoRuns
// enables once some run can be undone.
MenuSpec Disabled(MenuSpec item) {
  item.enabled = false;
  return item;
}

// "Explorer1" and "Explorer2" hold the same seven folders.
MenuSpec ExplorerMenu(std::string_view menu, std::string_view caption,
                      std::string_view items) {
  // Item i, for i from 1 to 7, gets the i-th folder as its caption, so both explorer menus share
  // the same indices.
  static constexpr std::string_view kFolders[7] = {
      "Me", "Mail", "P:\\Mercury\\Logs\\Mercury_C", "P:\\Mercury\\Logs\\Mercury_E",
      "P:\\Pmail\\Mail\\Admin", "P:\\Pmail\\Mail\\_Bounces", "P:\\Pmail\\Mail\\_Remail"};
  MenuSpec spec{menu, 0, caption, "", {}};
  for (int i = 1; i <= 7; ++i) spec.items.push_back(Item(items, kFolders[i - 1], i));
  return spec;
}

// Two explorer menus come first, then the Grid menu holding the Header and Body popups. The names
// here are the ones looked up elsewhere, such as MnuPOPBUndo by the status line and the journal
// code.
std::vector<MenuSpec> BuildMenuBar() {
  MenuSpec header{"MnuPOPH", 0, "Header", "", {}};
  header.items = {Item("MnuPOPHSortX", "Sort x"), Item("MnuPOPHSortA", "Sort +"),
                  Item("MnuPOPHSortD", "Sort -")};
  MenuSpec body{"MnuPOPB", 0, "Body", "", {}};
  body.items = {Item("MnuPOPBSelectAll", "Select All", 0, "Ctrl+A"),
                Separator("sep1"),
                Item("MnuPOPBDelete", "Delete"),
                Item("MnuPOPBFlag", "Flag"),
                Item("MnuPOPBUnFlag", "UnFlag"),
                Item("MnuPOPBMagic1", "Magic1"),
                Item("MnuPOPBMagic2", "Magic2"),
                Item("MnuPOPBMagic3", "Magic3"),
                Separator("sep2"),
                Item("MnuPOPBErrore", "Errore"),
                Item("MnuPOPBHold", "Hold"),
                Item("MnuPOPBRelease", "Release"),
                Separator("sep3"),
                Disabled(Item("MnuPOPBUndo", "Undo", 0, "Ctrl+Z")),
                Separator("sep4"),
                Item("MnuPOPBFind", "Find", 0, "Ctrl+F"),
                Item("MnuPOPBShape", "Shape"),
                Item("MnuPOPBPreview", "Preview"),
                Item("MnuPOPBStory", "Story", 0, "F8"),
                Item("MnuPOPBWatch", "Watch", 0, "F9"),
                Item("MnuPOPBDecoded", "Decoded text")};
  MenuSpec gridMenu{"MnuGrid", 0, "Grid", "", {std::move(header), std::move(body)}};
  return {ExplorerMenu("MnuExplorer1", "Explorer1", "MnuSExplorer1"),
          ExplorerMenu("MnuEXplorer2", "Explorer2", "MnuSExplorer2"), std::move(gridMenu)};
}

// Searches depth first: a menu is checked before its items, and the first match in bar order wins.
// The pointer refers into `menus` and is valid only while that vector lives unchanged.
const MenuSpec* FindIn(const std::vector<MenuSpec>& menus, std::string_view name, int index) {
  for (const MenuSpec& m : menus) {
    if (m.name == name && m.index == index) return &m;
    if (const MenuSpec* found = FindIn(m.items, name, index)) return found;
  }
  return nullptr;
}

// The controls of one set of remailers, with the captions they point at.
struct ControlTable {
  // The pairs the table was built from; Controls compares them to find the table again.
  std::vector<RemailerPair> pairs;
  std::deque<std::string> captions;  // never moves a string once added
  // The Option1 captions view strings in `captions`; all other captions view the static design
  // list.
  std::vector<ControlSpec> controls;
};

// Option1(index) of `count` buttons: the design place for a lone button;
// for more, rows of an Option3's height from the frame's first line down.
ControlSpec Option1Button(const ControlSpec& design, int index, int count,
                          std::string_view caption) {
  // A lone button keeps the design's place. With several, button i's top is kOption1FirstTop plus
  // (i - 1) row heights, so with three buttons the second sits one row and the third two rows
  // below the first.
  ControlSpec button = design;
  button.index = index;
  button.caption = caption;
  if (count > 1) {
    button.place.top = kOption1FirstTop + (index - 1) * kOption1RowHeight;
    button.place.height = kOption1RowHeight;
  }
  return button;
}

std::unique_ptr<ControlTable> BuildTable(std::span<const RemailerPair> pairs) {
  auto table = std::make_unique<ControlTable>();
  table->pairs.assign(pairs.begin(), pairs.end());
  std::vector<std::string_view> captions;
  for (const RemailerPair& pair : pairs)
    captions.push_back(table->captions.emplace_back(pair.root));
  // The extra all-servers button appears only with two or more roots: two pairs give three
  // buttons.
  if (captions.size() > 1) captions.push_back(kAllServersCaption);
  const int count = static_cast<int>(captions.size());
  const int growth = Frame1Growth(count);
  for (const ControlSpec& c : kControls) {
    if (c.name == "Option1") {
      // With no pairs the design's own Option1 is kept unchanged, and the loop after it adds
      // nothing.
      if (captions.empty()) table->controls.push_back(c);
      for (int i = 1; i <= count; ++i)
        table->controls.push_back(Option1Button(c, i, count, captions[i - 1]));
      continue;
    }
    ControlSpec moved = c;
    // Frame1 grows by `growth`, and the grid moves down and shrinks by the same amount, so the
    // grid's bottom edge stays where the design put it.
    if (c.name == "Frame1") moved.place.height += growth;
    if (c.name == "MSFlexGrid1") {
      moved.place.top += growth;
      moved.place.height -= growth;
    }
    table->controls.push_back(moved);
  }
  return table;
}

}  // namespace

// One button or none needs no growth. Otherwise the height needed is the first top, one row per
// button and half the first top as a bottom margin, minus the design height. For three buttons
// that is 1.5 × kOption1FirstTop + 3 × kOption1RowHeight − kFrame1DesignHeight, and never below 0.
int Frame1Growth(int buttons) {
  if (buttons <= 1) return 0;
  const int needed = kOption1FirstTop + buttons * kOption1RowHeight + kOption1FirstTop / 2;
  return std::max(0, needed - kFrame1DesignHeight);
}

std::span<const ControlSpec> Controls(std::span<const RemailerPair> pairs) {
  // Every table made stays for the process: a span or a pointer handed out
  // stays valid whatever the settings do later (tests change them).
  static std::mutex lock;
  static std::deque<std::unique_ptr<ControlTable>> tables;
  const std::lock_guard<std::mutex> held(lock);
  // Tables are matched by equal pair sequences, so a change in the site's pairs builds a new table
  // while the old ones remain. The lock covers both the search and the push, so two threads asking
  // for the same pairs get one table.
  for (const auto& table : tables)
    if (std::equal(table->pairs.begin(), table->pairs.end(), pairs.begin(), pairs.end()))
      return table->controls;
  tables.push_back(BuildTable(pairs));
  return tables.back()->controls;
}

// Reads the site's remailers on every call, so the span returned can differ after the settings
// change.
std::span<const ControlSpec> Controls() { return Controls(SiteRemailers()); }

// Holds pointers into a cached table, so they outlive the call.
std::vector<const ControlSpec*> ControlsInTabOrder() {
  std::vector<const ControlSpec*> order;
  for (const ControlSpec& c : Controls()) order.push_back(&c);
  // A stable sort keeps design order among equal tab indices. All the Option1 buttons are copied
  // from one entry and share tab index 1, so they stay in button order.
  std::stable_sort(order.begin(), order.end(), [](const ControlSpec* a, const ControlSpec* b) {
    return a->tabIndex < b->tabIndex;
  });
  return order;
}

std::string_view NameOf(TextBox box) {
  switch (box) {
    case TextBox::txt_Info1: return "txt_Info1";
    case TextBox::txt_Info2: return "txt_Info2";
    case TextBox::txt_Info3: return "txt_Info3";
    case TextBox::txt_NbSelV: return "txt_NbSelV";
    case TextBox::txt_NbSelH: return "txt_NbSelH";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

// Any value other than MnuPOPH names the Body popup.
std::string_view NameOf(Popup popup) { return popup == Popup::MnuPOPH ? "MnuPOPH" : "MnuPOPB"; }

// Groups 1 to 3 map to the three option arrays; any other number gives an empty name.
std::string_view OptionArray(int group) {
  static constexpr std::string_view kArrays[] = {"Option1", "Option2", "Option3"};
  if (group < 1 || group > 3) return "";
  return kArrays[group - 1];
}

// Tries sizes from kDialogFontPoints downward in half-point steps and returns the first whose
// width fits. Sizes at or below 5 are never measured, and 5 comes back when nothing larger fits.
// Starting at 8, for example, the sizes tried are 8, 7.5 and so on down to 5.5.
double FittingPoints(int availablePixels, const std::function<int(double points)>& widthAt) {
  constexpr double kSmallest = 5;
  for (double points = kDialogFontPoints; points > kSmallest; points -= 0.5) {
    if (widthAt(points) <= availablePixels) return points;
  }
  return kSmallest;
}

// A linear search of the current site's table. The pointer stays valid for the process, because
// cached tables are never freed.
const ControlSpec* FindControl(std::string_view name, int index) {
  for (const ControlSpec& c : Controls()) {
    if (c.name == name && c.index == index) return &c;
  }
  return nullptr;
}

// With no pairs the design's example tip is kept. Otherwise the root=host pairs are joined by
// commas in the given order, so two pairs give "Selected Remailer (R1=H1,R2=H2)".
std::string RemailerToolTip(std::span<const RemailerPair> pairs) {
  if (pairs.empty()) return std::string(kFrame1ToolTip);
  std::string tip = "Selected Remailer (";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) tip += ',';
    tip += pairs[i].root;
    tip += '=';
    tip += pairs[i].host;
  }
  tip += ')';
  return tip;
}

// Only Frame1's tip follows the settings; every other control returns its design text.
std::string ToolTipOf(const ControlSpec& control) {
  if (control.name == "Frame1") return RemailerToolTip(SiteRemailers());
  return std::string(control.toolTip);
}

// Built on the first call, with thread-safe initialisation of a function-local static, and never
// rebuilt, so pointers from FindMenu stay valid.
const std::vector<MenuSpec>& MenuBar() {
  static const std::vector<MenuSpec> bar = BuildMenuBar();
  return bar;
}

const MenuSpec* FindMenu(std::string_view name, int index) {
  return FindIn(MenuBar(), name, index);
}

}  // namespace sorvane::form
