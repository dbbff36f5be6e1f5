// Click by name: a front end turns a click on any control or menu item of
// the inventory into one call, whatever its toolkit calls the control.
#include <array>
#include <utility>

#include "form/sorvane_form.h"

namespace sorvane::form {

namespace {

using Plain = void (SorvaneForm::*)();
using Indexed = void (SorvaneForm::*)(std::int16_t);

// Handlers that take no index, found by exact, case-sensitive name in a linear scan; if a name
// were listed twice, only its first entry would ever run.
constexpr std::pair<std::string_view, Plain> kPlain[] = {
    {"cmd_GO", &SorvaneForm::cmd_GO_Click},
    {"cmd_UP", &SorvaneForm::cmd_UP_Click},
    {"cmd_DN", &SorvaneForm::cmd_DN_Click},
    {"cmd_LT", &SorvaneForm::cmd_LT_Click},
    {"cmd_RT", &SorvaneForm::cmd_RT_Click},
    {"cmd_HO", &SorvaneForm::cmd_HO_Click},
    {"cmd_MAGIC1", &SorvaneForm::cmd_MAGIC1_Click},
    {"cmd_MAGIC2", &SorvaneForm::cmd_MAGIC2_Click},
    {"cmd_DELETE", &SorvaneForm::cmd_DELETE_Click},
    {"cmd_FLAG", &SorvaneForm::cmd_FLAG_Click},
    {"cmd_UNFLAG", &SorvaneForm::cmd_UNFLAG_Click},
    {"cmd_ERRORE", &SorvaneForm::cmd_ERRORE_Click},
    {"cmd_HOLD", &SorvaneForm::cmd_HOLD_Click},
    {"cmd_RELEASE", &SorvaneForm::cmd_RELEASE_Click},
    {"MnuPOPHSortX", &SorvaneForm::MnuPOPHSortX_Click},
    {"MnuPOPHSortA", &SorvaneForm::MnuPOPHSortA_Click},
    {"MnuPOPHSortD", &SorvaneForm::MnuPOPHSortD_Click},
    {"MnuPOPBSelectAll", &SorvaneForm::MnuPOPBSelectAll_Click},
    {"MnuPOPBDelete", &SorvaneForm::MnuPOPBDelete_Click},
    {"MnuPOPBFlag", &SorvaneForm::MnuPOPBFlag_Click},
    {"MnuPOPBUnFlag", &SorvaneForm::MnuPOPBUnFlag_Click},
    {"MnuPOPBMagic1", &SorvaneForm::MnuPOPBMagic1_Click},
    {"MnuPOPBMagic2", &SorvaneForm::MnuPOPBMagic2_Click},
    {"MnuPOPBMagic3", &SorvaneForm::MnuPOPBMagic3_Click},
    {"MnuPOPBErrore", &SorvaneForm::MnuPOPBErrore_Click},
    {"MnuPOPBHold", &SorvaneForm::MnuPOPBHold_Click},
    {"MnuPOPBRelease", &SorvaneForm::MnuPOPBRelease_Click},
    {"MnuPOPBUndo", &SorvaneForm::MnuPOPBUndo_Click},
    {"MnuPOPBShape", &SorvaneForm::MnuPOPBShape_Click},
    {"MnuPOPBFind", &SorvaneForm::MnuPOPBFind_Click},
    {"MnuPOPBWatch", &SorvaneForm::MnuPOPBWatch_Click},
    {"MnuPOPBPreview", &SorvaneForm::MnuPOPBPreview_Click},
    {"MnuPOPBStory", &SorvaneForm::MnuPOPBStory_Click},
    {"MnuPOPBDecoded", &SorvaneForm::MnuPOPBDecoded_Click},
};

// Control and menu arrays whose handler receives the member's index as given, with no check
// against the array's size; the handler decides what an index it does not know does.
constexpr std::array<std::pair<std::string_view, Indexed>, 5> kIndexed{{
    {"Option1", &SorvaneForm::Option1_Click},
    {"Option2", &SorvaneForm::Option2_Click},
    {"Option3", &SorvaneForm::Option3_Click},
    {"MnuSExplorer1", &SorvaneForm::MnuSExplorer1_Click},
    {"MnuSExplorer2", &SorvaneForm::MnuSExplorer2_Click},
}};

}  // namespace

// Returns true once a handler has run, false when nothing matched. Index 0 searches only the plain
// table and any other index only the array table, so "Option1" with index 0 and "cmd_GO" with
// index 1 both return false.
bool SorvaneForm::Click(std::string_view name, int index) {
  if (index == 0) {
    for (const auto& [control, handler] : kPlain) {
      if (control != name) continue;
      (this->*handler)();
      return true;
    }
    return false;
  }
  // Example: 40000 does not fit in int16_t and would become -25536, so it is refused rather than
  // reaching the handler as another member. A negative index such as -3 that fits is passed on.
  if (index != static_cast<std::int16_t>(index)) return false;  // no member; must not wrap
  for (const auto& [array, handler] : kIndexed) {
    if (array != name) continue;
    (this->*handler)(static_cast<std::int16_t>(index));
    return true;
  }
  return false;
}

}  // namespace sorvane::form
