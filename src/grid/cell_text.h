// The text a cell's bytes stand for. Cells hold bytes as read from the queue
// files; valid UTF-8 reads as UTF-8, anything else as Windows-1252, the code
// page the files are written in. The result is UTF-16 so that every front
// end can take it as it is (QString::fromUtf16, wchar_t on Windows).
// Pure functions, usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::grid {

// True when `bytes` is strict UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence.
bool IsValidUtf8(std::string_view bytes);

// The UTF-16 text of a cell's bytes: decoded as UTF-8 when IsValidUtf8, else
// byte by byte as Windows-1252, where the five bytes that code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their C1 code.
std::u16string DecodeCellText(std::string_view bytes);

// The same into `out` (replaced), reusing its memory; for painting loops.
void DecodeCellText(std::string_view bytes, std::u16string& out);

}  // namespace sorvane::grid
