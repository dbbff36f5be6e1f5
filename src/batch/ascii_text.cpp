#include "batch/ascii_text.h"

#include <cstdint>

#include "platform/byte_text.h"

namespace sorvane::batch {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// The code point of the strict UTF-8 character of `length` bytes at `at`.
std::uint32_t CodePointAt(std::string_view s, std::size_t at, std::size_t length) {
  // Indexed by the character's length: e.g. C3 A4 gives 0xC3&0x1F = 3, then (3<<6)|(0xA4&0x3F) =
  // 0xE4.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t cp = static_cast<unsigned char>(s[at]) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
  return cp;
}

void AppendBraced(char kind, std::uint32_t value, int minDigits, std::string& out) {
  out.push_back('\\');
  out.push_back(kind);
  out.push_back('{');
  int digits = minDigits;
  while (digits < 6 && (value >> (4 * digits)) != 0) ++digits;
  for (int d = digits - 1; d >= 0; --d) out.push_back(kUpperHex[(value >> (4 * d)) & 0xF]);
  out.push_back('}');
}

void AppendU16Escape(std::uint32_t unit, std::string& out) {
  out.append("\\u");
  for (int d = 3; d >= 0; --d) out.push_back(kLowerHex[(unit >> (4 * d)) & 0xF]);
}

// An ASCII byte in the text rule.
void AppendAsciiByte(char c, std::string& out) {
  switch (c) {
    case '\\': out.append("\\\\"); return;
    case '\t': out.append("\\t"); return;
    case '\n': out.append("\\n"); return;
    case '\r': out.append("\\r"); return;
  }
  const auto b = static_cast<unsigned char>(c);
  // The remaining C0 bytes and DEL, e.g. ESC as \x{1B}.
  if (b < 0x20 || b == 0x7F) return AppendBraced('x', b, 2, out);
  out.push_back(c);
}

// An ASCII byte in the JSON rule.
void AppendJsonAsciiByte(char c, std::string& out) {
  const auto b = static_cast<unsigned char>(c);
  if (c == '"' || c == '\\') {
    out.push_back('\\');
    out.push_back(c);
  } else if (b < 0x20) {
    AppendU16Escape(b, out);
  } else {
    out.push_back(c);
  }
}

void AppendJsonCodePoint(std::uint32_t cp, std::string& out) {
  // Above U+FFFF, a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
  if (cp < 0x10000) return AppendU16Escape(cp, out);
  cp -= 0x10000;
  AppendU16Escape(0xD800 + (cp >> 10), out);
  AppendU16Escape(0xDC00 + (cp & 0x3FF), out);
}

// The bytes each rule writes as they are: printable ASCII but for the
// escape characters.
bool IsPlainTextByte(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '\\'; }
// DEL is plain here, since a JSON string takes it as it is, while the text rule escapes it.
bool IsPlainJsonByte(unsigned char b) { return b >= 0x20 && b < 0x80 && b != '"' && b != '\\'; }

// Appends the run of plain bytes from `at` in one go; where it ends.
std::size_t AppendPlainRun(std::string_view bytes, std::size_t at, bool (*plain)(unsigned char),
                           std::string& out) {
  std::size_t end = at;
  while (end < bytes.size() && plain(static_cast<unsigned char>(bytes[end]))) ++end;
  out.append(bytes.substr(at, end - at));
  return end;
}

int AsciiOnlyIndex() {
  // The index is allocated once, on first use, so every stream shares the same iword slot.
  static const int index = std::ios_base::xalloc();
  return index;
}

}  // namespace

void AppendAsciiText(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    i = AppendPlainRun(bytes, i, IsPlainTextByte, out);
    if (i == bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      AppendAsciiByte(bytes[i++], out);
      continue;
    }
    const std::size_t length = platform::Utf8LengthAt(bytes, i);
    if (length == 0) {
      // Only this one byte is escaped, so a valid character right after it still decodes.
      AppendBraced('x', b, 2, out);
      ++i;
      continue;
    }
    AppendBraced('u', CodePointAt(bytes, i, length), 4, out);
    i += length;
  }
}

void AppendAsciiJsonString(std::string_view bytes, std::string& out) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < bytes.size()) {
    i = AppendPlainRun(bytes, i, IsPlainJsonByte, out);
    if (i == bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      AppendJsonAsciiByte(bytes[i++], out);
      continue;
    }
    const std::size_t length = platform::Utf8LengthAt(bytes, i);
    if (length == 0) {
      AppendU16Escape(0xDC00 + b, out);
      ++i;
      continue;
    }
    AppendJsonCodePoint(CodePointAt(bytes, i, length), out);
    i += length;
  }
  out.push_back('"');
}

// An unset iword reads as 0, which is why the setting is off by default.
void SetAsciiOnly(std::ostream& out, bool on) { out.iword(AsciiOnlyIndex()) = on ? 1 : 0; }

bool AsciiOnly(std::ostream& out) { return out.iword(AsciiOnlyIndex()) != 0; }

}  // namespace sorvane::batch
