// The INI text of sorvane.ini and window.ini, split into sections and
// "key = value" lines. Everything in it is taken as hostile: one pass over
// the text, no recursion, bounded by the sizes below; nothing throws.
//
// The rules:
// - a UTF-8 byte-order mark at the start is skipped; lines end at LF, CR LF
//   or CR;
// - blanks (spaces, tabs) around a line, a section name, a key and a value
//   are dropped;
// - a blank line and a comment line (first non-blank ";", and "#" where
//   the rules allow it) are passed over;
// - "[name]" starts a section; a header without its closing "]" is a
//   fault, and the lines after it up to the next header are dropped with it
//   (they would land in the wrong section);
// - "key = value" is a line of the section open; before any header, of a
//   nameless one; the value may be empty and may hold "=", ";" and "#";
// - anything else, a line without a key, and a line longer than the rules
//   allow are faults: the line is dropped.
// Section names and keys are kept as written: their letter case is the
// reader's to ignore.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// The longest line read; a longer one is a fault.
inline constexpr std::size_t kMaxIniLineBytes = 64 * 1024;

struct IniRules {
  bool hashComments = true;  // "#" starts a comment line as ";" does
  std::size_t maxLineBytes = kMaxIniLineBytes;
};

struct IniLine {
  int line = 0;  // its number, from 1
  std::string key;
  std::string value;
  bool operator==(const IniLine&) const = default;
};

struct IniSection {
  std::string name;  // "" for the lines before any header
  int line = 0;      // the header's line; 0 for the nameless section
  std::vector<IniLine> lines;
  bool operator==(const IniSection&) const = default;
};

// A line that is dropped, with what is wrong with it, ready to follow
// "FILE:LINE: " (e.g. `no key before "="; line ignored`).
struct IniFault {
  int line = 0;
  std::string what;
  bool operator==(const IniFault&) const = default;
};

struct IniText {
  std::vector<IniSection> sections;  // in file order; a name may come twice
  std::vector<IniFault> faults;      // in line order
};

IniText ParseIni(std::string_view text, const IniRules& rules = {});

// Reading a whole INI file of at most `maxBytes` bytes.
struct IniFileText {
  enum class State {
    kRead,     // `text` holds the file
    kMissing,  // nothing is at the path
    kRefused,  // something is there that is not read: `why` says what
  };
  State state = State::kMissing;
  std::string text;
  std::string why;  // "cannot be read (REASON)", "is no regular file",
                    // "cannot be opened", "is larger than N bytes"
};

// The file at `nativePath` (UTF-8, the system's own form).
IniFileText ReadIniFile(const std::string& nativePath, std::size_t maxBytes);

}  // namespace sorvane::platform
