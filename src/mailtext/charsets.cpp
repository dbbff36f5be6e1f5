#include "mailtext/charsets.h"

#include "mailtext/charset_tables.h"
#include "mailtext/job_text.h"
#include "platform/ascii.h"
#include "platform/byte_text.h"

#include <cstddef>
#include <cstdint>

namespace sorvane::mailtext {

namespace {

bool IsIgnoredInName(char ch) {
  return ch == '-' || ch == '_' || ch == '.' || ch == ':' || ch == ' ' || ch == '\t';
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Copies well-formed sequences; each maximal ill-formed subsequence (a
// lead byte and the continuation bytes that still fit it, or a lone byte)
// becomes one U+FFFD, so every step moves forward.
void AppendUtf8Checked(std::string_view s, std::string& out) {
  for (std::size_t i = 0; i < s.size();) {
    const platform::Utf8Unit unit = platform::Utf8UnitAt(s, i);
    if (unit.valid) out.append(s.substr(i, unit.length));
    else out.append(kReplacement);
    i += unit.length;
  }
}

void AppendSingleByte(const char16_t* high, std::string_view s, std::string& out) {
  for (char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(b < 0x80 ? char16_t{b} : high[b - 0x80], out);
  }
}

// The system's converter is trusted to give UTF-8, but what it gives is
// checked all the same: the contract is valid UTF-8 whatever the input.
void AppendSystemCharset(platform::SystemCharset system, std::string_view s, std::string& out) {
  const std::size_t start = out.size();
  if (!platform::AppendSystemCharsetUtf8(system, s, out)) return AppendJobTextUtf8(s, out);
  if (IsValidUtf8(std::string_view(out).substr(start))) return;
  const std::string given = out.substr(start);
  out.resize(start);
  AppendUtf8Checked(given, out);
}

}  // namespace

const Charset* FindCharset(std::string_view name) {
  if (name.size() > tables::kLongestCharsetName) return nullptr;
  char buffer[tables::kLongestCharsetName];
  std::size_t length = 0;
  for (char ch : name) {
    if (IsIgnoredInName(ch)) continue;
    buffer[length++] = platform::AsciiLower(ch);
  }
  const std::string_view key(buffer, length);
  for (const tables::CharsetName& entry : tables::kCharsetNames) {
    if (entry.name == key) return entry.charset;
  }
  return nullptr;
}

const Charset& Windows1252() { return tables::kWindows1252; }

void AppendCharsetUtf8(const Charset& charset, std::string_view bytes, std::string& out) {
  switch (charset.kind) {
    case CharsetKind::kUtf8: return AppendUtf8Checked(bytes, out);
    case CharsetKind::kSingleByte: return AppendSingleByte(charset.high, bytes, out);
    case CharsetKind::kSystem: return AppendSystemCharset(charset.system, bytes, out);
  }
}

}  // namespace sorvane::mailtext
