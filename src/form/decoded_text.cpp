// "Decoded text": the header columns show the text as a person reads it, or
// the header as stored, written again from the kept jobs.
#include <string_view>

#include "form/job_store.h"
#include "form/sorvane_form.h"

namespace sorvane::form {
namespace {

constexpr std::string_view kDecodedItem = "MnuPOPBDecoded";

}  // namespace

void SorvaneForm::MnuPOPBDecoded_Click() {
  // The scan writes its rows as they come: its texts are chosen before it.
  if (scanning_) {
    view_.SetMenuItemChecked(kDecodedItem, decodedText_);
    return;
  }
  ShowDecodedText(!decodedText_);
}

void SorvaneForm::ShowDecodedText(bool on) {
  decodedText_ = on;
  view_.SetMenuItemChecked(kDecodedItem, on);
  if (Jobs().Live() == 0) return;
  ShowHeaderCells(MSFlexGrid1, Jobs(), ShownHeaderCells());
  // The tooltip of the cell under the pointer shows its new text.
  MSFlexGrid1_MouseMove(0, 0, 0, 0);
}

}  // namespace sorvane::form
