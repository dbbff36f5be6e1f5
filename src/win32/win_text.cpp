/*
 * Widens text for Win32 controls: cell bytes through the grid's decoding, and the form's UTF-8
 * text with CR LF line ends for EDIT controls.
 */
#include "win32/win_text.h"

#include "grid/cell_text.h"

namespace sorvane::win32 {

std::wstring CellText(std::string_view bytes) {
  const std::u16string text = grid::DecodeCellText(bytes);
  // Each UTF-16 unit copies into one wchar_t, which is 16 bits on Windows.
  return std::wstring(text.begin(), text.end());
}

std::wstring EditText(const std::string& text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char ch : text) {
    if (ch == '\n') crlf.push_back('\r');
    crlf.push_back(ch);
  }
  return Utf8ToWide(crlf);
}

}  // namespace sorvane::win32
