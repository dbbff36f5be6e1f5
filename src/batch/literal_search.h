// A pattern that is plain ASCII text, searched without the regular
// expression matcher. The matcher's automaton takes one state per
// character of a long literal that the text follows, so a pattern of
// 60,000 characters walks (and, past its memory, rebuilds) a fresh state for
// every byte of a text that repeats it: a search slower by a hundred times
// than the same search with a short pattern. A literal needs no automaton:
// a table of its own length (Knuth-Morris-Pratt) finds it in one pass over
// the text, whatever its length.
//
// The answer is the matcher's for the same pattern with letter case ignored
// (UTF-8, Unicode folding): an ASCII letter matches its other case and,
// for k and s, the two other letters Unicode folds with them (U+212A KELVIN
// SIGN, U+017F LATIN SMALL LETTER LONG S); every other byte matches itself
// only, and no other character folds onto an ASCII one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::batch {

class AsciiLiteral {
 public:
  // The literal `pattern` stands for as a regular expression, when it is
  // one: ASCII bytes other than the syntax characters \ . + * ? ( ) | [ ] {
  // } ^ $, each of those escaped by a backslash. nullopt for anything else
  // (a class, an anchor, an escape such as \d, a byte past ASCII) and for
  // the empty pattern.
  static std::optional<AsciiLiteral> Of(std::string_view pattern);
  // `text` itself as the literal, when it is ASCII without NUL and not
  // empty; nullopt otherwise.
  static std::optional<AsciiLiteral> OfText(std::string_view text);

  // True when `text` (UTF-8; other bytes match no letter) holds the
  // literal, letter case ignored as above. Linear in the text, no
  // allocation.
  bool FoundIn(std::string_view text) const;

  // The literal, ASCII letters in lower case.
  const std::string& Text() const { return lower_; }

 private:
  explicit AsciiLiteral(std::string lower);

  std::string lower_;
  std::vector<std::uint32_t> border_;  // for each prefix, its longest proper
                                       // border (Knuth-Morris-Pratt)
  std::array<bool, 256> opens_{};      // bytes that may begin the literal's
                                       // first character: skipped to
                                       // between matches
};

}  // namespace sorvane::batch
