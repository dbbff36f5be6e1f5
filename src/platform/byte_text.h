// The text that bytes written on Windows stand for: valid UTF-8 reads as
// UTF-8, anything else as Windows-1252, the code page such files are written
// in. As UTF-16 (which every front end takes as it is) or as UTF-8.
// Pure functions, usable from any thread; linear in the input, whatever it
// holds.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform {

// The one UTF-8 check of the project: whatever reads bytes as UTF-8 (the
// scan's header text, the journal, the charset converters) asks it.

// True when `bytes` is strict UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence.
bool IsValidUtf8(std::string_view bytes);

// The length of the strict UTF-8 character that starts at bytes[at] (1 to
// 4); 0 when none starts there (a stray byte, a cut or overlong sequence,
// a surrogate) or `at` is past the end.
std::size_t Utf8LengthAt(std::string_view bytes, std::size_t at);

// The unit of text that starts at bytes[at] (`at` before the end): a
// strict character (valid, 1 to 4 bytes), else the bytes one U+FFFD
// replaces, as Unicode advises: a lead byte and the continuation bytes that
// still fit it (a sequence cut short), or one byte that starts nothing.
// Either way at least one byte, so a loop over units always moves on.
struct Utf8Unit {
  std::size_t length;
  bool valid;
};
Utf8Unit Utf8UnitAt(std::string_view bytes, std::size_t at);

// The UTF-16 text of `bytes`: decoded as UTF-8 when IsValidUtf8, else byte
// by byte as Windows-1252, where the five bytes that code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their C1 code.
std::u16string DecodeByteText(std::string_view bytes);

// The same into `out` (replaced), reusing its memory; for painting loops.
void DecodeByteText(std::string_view bytes, std::u16string& out);

// The same text as UTF-8, appended to `out`: `bytes` unchanged when they
// are valid UTF-8, else each byte read as Windows-1252 as above.
void AppendByteTextUtf8(std::string_view bytes, std::string& out);
std::string ByteTextUtf8(std::string_view bytes);

// Appends one code point of the Basic Multilingual Plane (all that a
// single-byte code page gives) as UTF-8.
void AppendUtf8(char16_t cp, std::string& out);

// Appends any code point up to U+10FFFF as UTF-8 (1 to 4 bytes). The caller
// has ruled out surrogates and anything larger: this only encodes.
void AppendCodePointUtf8(char32_t cp, std::string& out);

}  // namespace sorvane::platform
