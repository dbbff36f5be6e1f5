#include "platform/byte_text.h"

#include <cstdint>
#include <cstring>

namespace sorvane::platform {

namespace {

// Windows-1252 0x80-0x9F; the five unassigned bytes keep their C1 code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the sequence a lead byte opens and the payload bits it
// carries; 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead, std::uint32_t& bits) {
  if (lead < 0x80) return bits = lead, 1;
  if ((lead & 0xE0) == 0xC0) return bits = lead & 0x1F, 2;
  if ((lead & 0xF0) == 0xE0) return bits = lead & 0x0F, 3;
  if ((lead & 0xF8) == 0xF0) return bits = lead & 0x07, 4;
  return 0;
}

// The number of continuation bytes a lead byte needs and the range its
// first continuation byte must fall in, which rules out overlong forms,
// surrogates and code points above U+10FFFF (the well-formed byte sequences
// of the Unicode standard, table 3-7); false for a byte that cannot lead.
bool LeadByte(unsigned char b, std::size_t& need, unsigned char& low, unsigned char& high) {
  low = 0x80;
  high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) return need = 1, true;
  if (b == 0xE0) return need = 2, low = 0xA0, true;
  if (b == 0xED) return need = 2, high = 0x9F, true;
  if (b >= 0xE1 && b <= 0xEF) return need = 2, true;
  if (b == 0xF0) return need = 3, low = 0x90, true;
  if (b == 0xF4) return need = 3, high = 0x8F, true;
  if (b >= 0xF1 && b <= 0xF3) return need = 3, true;
  return false;
}

// The first index from `i` whose byte is not ASCII (or the size). Eight
// bytes at a time: header text is mostly ASCII, and the scan checks every
// field it reads.
std::size_t SkipAscii(std::string_view s, std::size_t i) {
  for (std::uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// Appends the code point of a checked UTF-8 sequence, as a surrogate pair
// above U+FFFF.
void AppendUtf16(std::uint32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void DecodeUtf8(std::string_view s, std::u16string& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::uint32_t cp = 0;
    const std::size_t len = SequenceLength(static_cast<unsigned char>(s[i]), cp);
    for (std::size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    AppendUtf16(cp, out);
    i += len;
  }
}

void DecodeCp1252(std::string_view s, std::u16string& out) {
  for (char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b});
  }
}

}  // namespace

void AppendUtf8(char16_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendCodePointUtf8(char32_t cp, std::string& out) {
  if (cp < 0x10000) {
    AppendUtf8(static_cast<char16_t>(cp), out);
    return;
  }
  out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
  out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

Utf8Unit Utf8UnitAt(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return {1, true};
  std::size_t need = 0;
  unsigned char low = 0, high = 0;
  if (!LeadByte(lead, need, low, high)) return {1, false};
  std::size_t k = 1;
  for (; k <= need && i + k < s.size(); ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if (next < low || next > high) break;
    low = 0x80;
    high = 0xBF;
  }
  return {k, k == need + 1};
}

std::size_t Utf8LengthAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const Utf8Unit unit = Utf8UnitAt(s, i);
  return unit.valid ? unit.length : 0;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    i = SkipAscii(s, i);
    if (i == s.size()) break;
    const Utf8Unit unit = Utf8UnitAt(s, i);
    if (!unit.valid) return false;
    i += unit.length;
  }
  return true;
}

void DecodeByteText(std::string_view bytes, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  if (IsValidUtf8(bytes)) DecodeUtf8(bytes, out);
  else DecodeCp1252(bytes, out);
}

std::u16string DecodeByteText(std::string_view bytes) {
  std::u16string out;
  DecodeByteText(bytes, out);
  return out;
}

void AppendByteTextUtf8(std::string_view bytes, std::string& out) {
  if (IsValidUtf8(bytes)) {
    out.append(bytes);
    return;
  }
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b}, out);
  }
}

std::string ByteTextUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendByteTextUtf8(bytes, out);
  return out;
}

}  // namespace sorvane::platform
