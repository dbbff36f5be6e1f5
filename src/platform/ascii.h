// ASCII letter case: folding and comparing bytes as the queue share and the
// Windows shell do, where only A-Z and a-z have another case and every other
// byte (digits, punctuation, bytes past 127) stands for itself.
// Pure functions: safe from any number of threads at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::platform {

constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char AsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// `s` with every ASCII letter in upper / lower case.
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);

// True when `a` and `b` are equal once both are upper-cased.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// True when `s` begins with `prefix`, letter case ignored.
bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix);

// True when `s` ends with `suffix`, letter case ignored.
bool EndsWithIgnoringCase(std::string_view s, std::string_view suffix);

// True when `s` holds a lower-case ASCII letter.
bool HasAsciiLower(std::string_view s);

// <0, 0 or >0 as the upper-cased strings compare, bytes taken as unsigned
// (the order of an NTFS listing). Equal bytes are skipped eight at a time:
// names of one folder share long beginnings.
int CompareFolded(std::string_view a, std::string_view b);

}  // namespace sorvane::platform
