#include "mailtext/charsets.h"

#include "mailtext/charset_tables.h"
#include "mailtext/job_text.h"

#include <cstddef>
#include <cstdint>

namespace sorvane::mailtext {

namespace {

bool IsIgnoredInName(char ch) {
  return ch == '-' || ch == '_' || ch == '.' || ch == ':' || ch == ' ' || ch == '\t';
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The number of continuation bytes a lead byte needs and the range its
// first continuation byte must fall in (which rules out overlong forms,
// surrogates and code points above U+10FFFF); false for a byte that
// cannot lead.
bool LeadByte(unsigned char b, std::size_t& need, unsigned char& lo, unsigned char& hi) {
  lo = 0x80;
  hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) return need = 1, true;
  if (b == 0xE0) return need = 2, lo = 0xA0, true;
  if (b == 0xED) return need = 2, hi = 0x9F, true;
  if (b >= 0xE1 && b <= 0xEF) return need = 2, true;
  if (b == 0xF0) return need = 3, lo = 0x90, true;
  if (b == 0xF4) return need = 3, hi = 0x8F, true;
  if (b >= 0xF1 && b <= 0xF3) return need = 3, true;
  return false;
}

// Copies well-formed sequences; each maximal ill-formed subsequence (a
// lead byte and the continuation bytes that still fit it, or a lone byte)
// becomes one U+FFFD, so every step moves forward.
void AppendUtf8Checked(std::string_view s, std::string& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned char lo = 0, hi = 0;
    if (!LeadByte(b, need, lo, hi)) {
      out.append(kReplacement);
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k <= need && i + k < s.size(); ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if (next < lo || next > hi) break;
      lo = 0x80;
      hi = 0xBF;
    }
    if (k == need + 1) out.append(s.substr(i, k));
    else out.append(kReplacement);
    i += k;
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
    buffer[length++] = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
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
