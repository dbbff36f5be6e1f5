// Checks of the fuzz targets. A failed check prints what was wrong and
// aborts, which libFuzzer reports as a crash and saves the input behind it.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// Prints `what` and `detail` (escaped) to standard error, then aborts.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

inline void Check(bool ok, std::string_view what, std::string_view detail = {}) {
  if (!ok) Fail(what, detail);
}

// `bytes` with every byte outside printable ASCII as \xHH, cut after 300
// bytes: for messages.
std::string Escaped(std::string_view bytes);

// True when `bytes` is strict UTF-8: no overlong form, no surrogate, nothing
// above U+10FFFF, no sequence cut short. Written apart from the product's
// own test, so that a target does not judge a text by the rule that made it.
bool IsStrictUtf8(std::string_view bytes);

}  // namespace fuzz
