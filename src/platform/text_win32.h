// Text between the program's byte strings and the UTF-16 of the wide Win32
// calls (Windows builds only), the one place that converts. File names take
// the ANSI code page, so names come out as the "...A" calls would give them
// (a character the code page lacks becomes its best fit or "?"); the
// program's own texts (captions, messages, settings paths) are UTF-8. Pure
// functions: safe from any number of threads at once.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::platform::internal {

// `bytes` read in the ANSI code page; "" for "".
std::wstring ToWide(std::string_view bytes);

// `wide` written in the ANSI code page; "" for "".
std::string FromWide(std::wstring_view wide);

// UTF-8 as UTF-16; invalid bytes become U+FFFD. "" for "".
std::wstring Utf8ToWide(std::string_view utf8);

// UTF-16 as UTF-8. "" for "".
std::string WideToUtf8(std::wstring_view wide);

// The full path of the running .exe; "" when unknown.
std::wstring ExecutablePath();

// The folder that holds the running .exe, without a trailing "" except at
// a drive's root ("C:"); "" when unknown.
std::wstring ExecutableFolder();

}  // namespace sorvane::platform::internal
