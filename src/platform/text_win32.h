// File names between the program's byte strings and the UTF-16 of the wide
// Win32 calls (Windows builds only). One rule everywhere: the ANSI code page,
// so names come out as the "...A" calls would give them; a character the
// code page lacks becomes its best fit or "?". Pure functions: safe from any
// number of threads at once.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform::internal {

// `bytes` read in the ANSI code page; "" for "".
std::wstring ToWide(std::string_view bytes);

// `wide` written in the ANSI code page; "" for "".
std::string FromWide(std::wstring_view wide);

// The full path of the running .exe; "" when unknown.
std::wstring ExecutablePath();

}  // namespace sorvane::platform::internal
