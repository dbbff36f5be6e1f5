#include "platform/byte_text.h"

#include <cstdint>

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

std::size_t Utf8LengthAt(std::string_view s, std::size_t i) {
  constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (i >= s.size()) return 0;
  std::uint32_t cp = 0;
  const std::size_t len = SequenceLength(static_cast<unsigned char>(s[i]), cp);
  if (len == 0 || s.size() - i < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < kMinimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = Utf8LengthAt(s, i);
    if (len == 0) return false;
    i += len;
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
