#include "win32/win_text.h"

#include "grid/cell_text.h"

namespace sorvane::win32 {

std::wstring CellText(std::string_view bytes) {
  const std::u16string text = grid::DecodeCellText(bytes);
  return std::wstring(text.begin(), text.end());
}

}  // namespace sorvane::win32
