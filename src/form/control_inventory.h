// The controls and menus of frm_Sorvane as one table: name, kind, caption,
// tooltip, place in twips, colours, tab order and container. Each front end
// builds its widgets from this table and nothing else, so the two windows
// cannot drift apart. Plain data: safe to read from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_view.h"
#include "form/remailer_settings.h"

namespace sorvane::form {

enum class ControlKind {
  kFrame,            // a captioned box holding other controls
  kOptionButton,     // one of an array; one per frame is checked
  kGraphicalButton,  // a flat face in its background colour, maybe a caption
  kPictureButton,    // an icon, no caption
  kTextBox,
  kGrid,             // MSFlexGrid1
};

// The icon a picture button shows.
enum class Face {
  kNone,
  kArrowUp,
  kArrowDown,
  kArrowLeft,
  kArrowRight,
  kConcentricSquares,  // Magic1, Magic2
  kWarningTriangle,    // Delete
  kSmilingFace,        // Flag
  kFrowningFace,       // UnFlag
};

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A place in twips: within the client area, or within the container frame.
struct TwipsRect {
  int left, top, width, height;
  bool operator==(const TwipsRect&) const = default;
};

struct ControlSpec {
  std::string_view name;       // "cmd_GO", "Option3"
  int index;                   // 1.. for a member of a control array, else 0
  ControlKind kind;
  std::string_view caption;    // caption or initial text; "" for none
  std::string_view toolTip;    // "" for none
  TwipsRect place;
  std::optional<Rgb> back;     // background (a graphical button's face)
  std::optional<Rgb> fore;     // text colour, where it is not the default
  int tabIndex;
  std::string_view container;  // "" for the client area, else a frame's name
  Face face;
};

// Every control, in the order of the design (not the tab order): each frame
// comes before the controls it holds. The Option1 array holds one button
// per remailer of the site settings file (its root folder the caption), in
// file order, and "All" after them when there are two or more; with none
// it is the design's lone "P:\Mercury". Two or more buttons stand in rows
// of an Option3's height from the frame's first line; when they need more
// room than Frame1's design height, the frame grows and the grid below it
// moves down by as much (its bottom stays). A lone button keeps the
// design's place.
std::span<const ControlSpec> Controls();
// The same for the remailers `pairs`. Spans and pointers into a table stay
// valid for the process.
std::span<const ControlSpec> Controls(std::span<const RemailerPair> pairs);

// The caption of the Option1 button that lists every remailer's queue.
inline constexpr std::string_view kAllServersCaption = "All";
// The rows of two or more Option1 buttons, in twips within Frame1.
inline constexpr int kOption1FirstTop = 240;
inline constexpr int kOption1RowHeight = 195;
inline constexpr int kFrame1DesignHeight = 975;
// How much taller than its design Frame1 is for `buttons` Option1 buttons.
int Frame1Growth(int buttons);

// Every control, frames included, in the tab order of the design.
std::vector<const ControlSpec*> ControlsInTabOrder();

// The inventory name of a text box the form sets: "txt_Info1", ...
std::string_view NameOf(TextBox box);

// The inventory name of a grid popup: "MnuPOPH" or "MnuPOPB".
std::string_view NameOf(Popup popup);

// The name of the option button array `group` ("Option1" .. "Option3"); ""
// for any other group.
std::string_view OptionArray(int group);

// The tooltip a front end shows for `control`: the inventory's, except that
// Frame1 names the remailer pairs of the site settings file when it names
// any (platform/settings.h). Safe from any thread.
std::string ToolTipOf(const ControlSpec& control);

// Frame1's tooltip for `pairs`: "Selected Remailer (" + the "root=host"
// pairs joined by "," + ")"; the inventory's example when there are none.
std::string RemailerToolTip(std::span<const RemailerPair> pairs);

// The control `name` (with `index` for an array member); null when there is
// no such control.
const ControlSpec* FindControl(std::string_view name, int index = 0);

// A menu or a menu item. A menu has items; an item with an empty caption
// and no items is a separator.
struct MenuSpec {
  std::string_view name;     // "MnuGrid", "MnuSExplorer1", "sep1"
  int index;                 // 1.. for a member of a menu array, else 0
  std::string_view caption;  // "Grid", "P:\Mercury\Logs\Mercury_C"
  std::string_view shortcut; // "Ctrl+A" or ""
  std::vector<MenuSpec> items;
  // Enabled when the window is built; the form enables and greys an item
  // later through FormView::SetMenuItemEnabled.
  bool enabled = true;

  bool IsSeparator() const { return caption.empty() && items.empty(); }
};

// The menu bar, left to right: "Explorer1", "Explorer2", "Grid". "Header"
// (MnuPOPH) and "Body" (MnuPOPB) are submenus of "Grid" and also the grid's
// popups.
const std::vector<MenuSpec>& MenuBar();

// The menu or item `name` (with `index` for an array member), searched in the
// whole tree; null when there is none.
const MenuSpec* FindMenu(std::string_view name, int index = 0);

// The controls were designed for an 8-point dialog font.
inline constexpr double kDialogFontPoints = 8;

// The font size a text box shows its text in: the dialog font's when
// the text fits `availablePixels`, else the largest size in half points
// down to 5 at which it fits (5 when none does), so that a long count (a
// queue of 100,000 jobs) shows whole. `widthAt(points)` is the text's width
// in pixels at that size.
double FittingPoints(int availablePixels, const std::function<int(double points)>& widthAt);

// The window: caption at design time, the title shown once loaded, and the
// client area in twips.
inline constexpr std::string_view kDesignCaption = "frm_Sorvane";
inline constexpr std::string_view kApplicationTitle = "Sorvane";
inline constexpr int kClientWidthTwips = 11880;
inline constexpr int kClientHeightTwips = 8310;

}  // namespace sorvane::form
