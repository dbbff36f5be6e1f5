// The text a queue file's bytes stand for. Jobs hold header values as read
// from their files; the files are written in Windows-1252, so valid UTF-8
// reads as UTF-8 and anything else as Windows-1252 (platform/byte_text.h).
// One rule for every reader: the window's cells (UTF-16, which every front
// end takes as it is) and the tools' records (UTF-8).
// Pure functions, usable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_text.h"

namespace sorvane::mailtext {

using platform::AppendUtf8;
using platform::IsValidUtf8;

// The UTF-16 text of a job's bytes (platform::DecodeByteText).
inline std::u16string DecodeJobText(std::string_view bytes) {
  return platform::DecodeByteText(bytes);
}
// The same into `out` (replaced), reusing its memory.
inline void DecodeJobText(std::string_view bytes, std::u16string& out) {
  platform::DecodeByteText(bytes, out);
}

// The same text as UTF-8, appended to `out` (platform::AppendByteTextUtf8).
inline void AppendJobTextUtf8(std::string_view bytes, std::string& out) {
  platform::AppendByteTextUtf8(bytes, out);
}
inline std::string JobTextUtf8(std::string_view bytes) { return platform::ByteTextUtf8(bytes); }

}  // namespace sorvane::mailtext
