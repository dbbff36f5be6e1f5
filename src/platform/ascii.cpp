/*
 * Case folding and case-blind comparison of ASCII strings. The string forms apply the header's
 * one-character constexpr overloads byte by byte.
 */
#include "platform/ascii.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace sorvane::platform {

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folding is done only for bytes that differ as written.
    if (a[i] != b[i] && AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         EqualsIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

bool HasAsciiLower(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return IsAsciiLower(c); });
}

int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  // memcpy reads unaligned words. An unequal word only stops this scan, and the byte loop below
  // finds the differing byte from i.
  for (std::uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    // The bytes are compared as unsigned, so bytes past 127 sort after every ASCII byte.
    if (x != y) return x < y ? -1 : 1;
  }
  // When the strings are equal up to the shorter length, the shorter sorts first, so "AB" comes
  // before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace sorvane::platform
