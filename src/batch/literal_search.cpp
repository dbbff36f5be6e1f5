#include "batch/literal_search.h"

#include <cstring>

#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

constexpr char kSyntax[] = "\\.+*?()|[]{}^$";

bool IsSyntax(char c) { return c != '\0' && std::strchr(kSyntax, c) != nullptr; }

bool IsAsciiPunct(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F && !(c >= '0' && c <= '9') && !platform::IsAsciiLetter(c);
}

// A byte no literal holds: what a character past ASCII reads as.
constexpr char kNoLetter = '\x80';

// The next character of `text` at `i` as the literal compares it: an ASCII
// byte in lower case, the Kelvin sign as k, the long s as s, any other
// byte as kNoLetter. Advances `i` past what it read.
char NextFolded(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return platform::AsciiLower(static_cast<char>(b));
  }
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("\xE2\x84\xAA")) {  // U+212A KELVIN SIGN
    i += 3;
    return 'k';
  }
  if (rest.starts_with("\xC5\xBF")) {  // U+017F LATIN SMALL LETTER LONG S
    i += 2;
    return 's';
  }
  ++i;
  return kNoLetter;
}

}  // namespace

std::optional<AsciiLiteral> AsciiLiteral::Of(std::string_view pattern) {
  std::string lower;
  lower.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return std::nullopt;
    if (c == '\\') {
      if (i + 1 == pattern.size() || !IsAsciiPunct(pattern[i + 1])) return std::nullopt;
      c = pattern[++i];
    } else if (IsSyntax(c)) {
      return std::nullopt;
    }
    lower.push_back(platform::AsciiLower(c));
  }
  if (lower.empty()) return std::nullopt;
  return AsciiLiteral(std::move(lower));
}

std::optional<AsciiLiteral> AsciiLiteral::OfText(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return std::nullopt;
    lower.push_back(platform::AsciiLower(c));
  }
  if (lower.empty()) return std::nullopt;
  return AsciiLiteral(std::move(lower));
}

AsciiLiteral::AsciiLiteral(std::string lower) : lower_(std::move(lower)), border_(lower_.size()) {
  const char first = lower_[0];
  opens_[static_cast<unsigned char>(first)] = true;
  opens_[static_cast<unsigned char>(platform::AsciiUpper(first))] = true;
  if (first == 'k') opens_[0xE2] = true;
  if (first == 's') opens_[0xC5] = true;
  std::uint32_t k = 0;
  for (std::size_t i = 1; i < lower_.size(); ++i) {
    while (k > 0 && lower_[i] != lower_[k]) k = border_[k - 1];
    if (lower_[i] == lower_[k]) ++k;
    border_[i] = k;
  }
}

bool AsciiLiteral::FoundIn(std::string_view text) const {
  // Every character of the literal takes at least one byte of the text.
  if (text.size() < lower_.size()) return false;
  std::size_t k = 0;  // characters of the literal matched so far
  for (std::size_t i = 0; i < text.size();) {
    if (k == 0) {
      while (i < text.size() && !opens_[static_cast<unsigned char>(text[i])]) ++i;
      if (i == text.size()) return false;
    }
    const char c = NextFolded(text, i);
    while (k > 0 && c != lower_[k]) k = border_[k - 1];
    if (c == lower_[k] && ++k == lower_.size()) return true;
  }
  return false;
}

}  // namespace sorvane::batch
