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

}  // namespace fuzz
