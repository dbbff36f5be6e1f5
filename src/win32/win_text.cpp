#include "win32/win_text.h"

#include <windows.h>

#include "grid/cell_text.h"

namespace sorvane::win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::wstring CellText(std::string_view bytes) {
  const std::u16string text = grid::DecodeCellText(bytes);
  return std::wstring(text.begin(), text.end());
}

}  // namespace sorvane::win32
