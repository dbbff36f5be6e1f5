// The reading half of journal_line.h: lines back into entries, and what
// their seal says.
#include "journal/journal_line.h"

#include <cstddef>
#include <limits>

#include "journal/keyed_hash.h"
#include "platform/byte_text.h"

namespace sorvane::journal {
namespace {

// A cursor over one line; every call moves forward only, so a line is read
// in time linear in its length.
class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}

  bool AtEnd() const { return pos_ >= s_.size(); }

  void SkipSpace() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      ++pos_;
  }

  // Skips blanks, then takes `c` when it is next.
  bool Take(char c) {
    SkipSpace();
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool Peek(char c) {
    SkipSpace();
    return pos_ < s_.size() && s_[pos_] == c;
  }

  bool String(std::string& out) {
    out.clear();
    if (!Take('"')) return false;
    while (pos_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        ++pos_;
        if (!Escape(out)) return false;
      } else if (c < 0x20) {
        return false;
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++pos_;
      } else {
        const std::size_t length = platform::Utf8LengthAt(s_, pos_);
        if (length == 0) return false;
        out.append(s_, pos_, length);
        pos_ += length;
      }
    }
    return false;
  }

  // A whole number that fits in 64 bits, in JSON's form (no leading zero,
  // no fraction, no exponent).
  bool Integer(std::int64_t& value) {
    SkipSpace();
    const bool negative = pos_ < s_.size() && s_[pos_] == '-';
    if (negative) ++pos_;
    const std::size_t start = pos_;
    std::uint64_t magnitude = 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    while (pos_ < s_.size() && IsDigit(s_[pos_])) {
      const unsigned digit = static_cast<unsigned>(s_[pos_] - '0');
      if (magnitude > (limit - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
      ++pos_;
    }
    const std::size_t digits = pos_ - start;
    if (digits == 0 || (digits > 1 && s_[start] == '0')) return false;
    if (pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E')) return false;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
  }

  // A string, number, true, false or null, whose value is not wanted.
  bool SkipScalar(std::string& scratch) {
    SkipSpace();
    if (pos_ >= s_.size()) return false;
    const char c = s_[pos_];
    if (c == '"') return String(scratch);
    if (c == '-' || IsDigit(c)) return Number();
    return Word("true") || Word("false") || Word("null");
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Word(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // JSON's number grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  bool Number() {
    if (s_[pos_] == '-') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '0') {
      ++pos_;
    } else if (!Digits()) {
      return false;
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (!Digits()) return false;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!Digits()) return false;
    }
    return true;
  }

  bool Digits() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
    return pos_ > start;
  }

  bool Hex4(unsigned& value) {
    if (s_.size() - pos_ < 4) return false;
    value = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[pos_++];
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      value = value * 16 + digit;
    }
    return true;
  }

  static void AppendCodePoint(std::string& out, unsigned cp) {
    platform::AppendCodePointUtf8(static_cast<char32_t>(cp), out);
  }

  // After a backslash: the escape's bytes appended to `out`. A lone
  // "\udc80".."\udcff" stands for the byte that was no UTF-8; any other
  // lone surrogate is refused.
  bool Escape(std::string& out) {
    if (pos_ >= s_.size()) return false;
    const char e = s_[pos_++];
    switch (e) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned cp = 0;
    if (!Hex4(cp)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      unsigned low = 0;
      if (s_.substr(pos_, 2) != "\\u") return false;
      pos_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      AppendCodePoint(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
      return true;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      if (cp < 0xDC80 || cp > 0xDCFF) return false;
      out += static_cast<char>(cp & 0xFF);
      return true;
    }
    AppendCodePoint(out, cp);
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

// Reads the members of one object, after its "{", up to and with its "}":
// `member(key)` reads a known key's value (false: malformed), unknown keys'
// scalar values are skipped. Every key at most once.
template <typename Member>
bool Members(Cursor& in, std::string& key, std::string& scratch, Member member) {
  if (in.Take('}')) return true;
  do {
    if (!in.String(key) || !in.Take(':')) return false;
    const int known = member(key);
    if (known < 0) return false;
    if (known == 0 && !in.SkipScalar(scratch)) return false;
  } while (in.Take(','));
  return in.Take('}');
}

// Bits of the keys seen, so that a missing or repeated one is refused.
bool See(unsigned& seen, unsigned bit) {
  if (seen & bit) return false;
  seen |= bit;
  return true;
}

// 1: read, 0: not a key of this object, -1: malformed.
int Result(bool ok) { return ok ? 1 : -1; }

bool ParseFile(Cursor& in, std::string& key, std::string& scratch, JournalFile& file) {
  if (!in.Take('{')) return false;
  unsigned seen = 0;
  const bool ok = Members(in, key, scratch, [&](const std::string& k) {
    if (k == "role") return Result(See(seen, 1) && in.String(file.role));
    if (k == "from") return Result(See(seen, 2) && in.String(file.from));
    if (k == "to") return Result(See(seen, 4) && in.String(file.to));
    if (k == "size") return Result(See(seen, 8) && in.Integer(file.size));
    if (k == "lastWrite") return Result(See(seen, 16) && in.Integer(file.lastWrite));
    return 0;
  });
  return ok && seen == 31;
}

bool ParseFiles(Cursor& in, std::string& key, std::string& scratch,
                std::vector<JournalFile>& files) {
  files.clear();
  if (!in.Take('[')) return false;
  if (in.Take(']')) return true;
  do {
    files.emplace_back();
    if (!ParseFile(in, key, scratch, files.back())) return false;
  } while (in.Take(','));
  return in.Take(']');
}


}  // namespace

bool IsJournalTime(std::string_view t) {
  constexpr std::string_view kShape = "0000-00-00T00:00:00.000Z";
  if (t.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (kShape[i] == '0' ? (t[i] < '0' || t[i] > '9') : t[i] != kShape[i]) return false;
  }
  return true;
}

JournalEntry::Seal SealOf(std::string_view line, const JournalEntry& entry,
                          std::string_view key) {
  using Seal = JournalEntry::Seal;
  if (entry.mac.empty()) return Seal::kNone;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  // Blanks before the line pad the file to a page boundary (AppendFile);
  // they were never part of what was sealed.
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  const std::size_t tail = internal::kMacKey.size() + internal::kMacDigits + 2;  // the key, the digits, "}
  if (key.empty() || entry.mac.size() != internal::kMacDigits || line.size() < tail ||
      line.substr(line.size() - tail, internal::kMacKey.size()) != internal::kMacKey ||
      line.substr(line.size() - internal::kMacDigits - 2, internal::kMacDigits) != entry.mac)
    return Seal::kForged;
  std::string sealed(line.substr(0, line.size() - tail));
  sealed += '}';
  return SameText(HexOf(HmacSha256(key, sealed)), entry.mac) ? Seal::kProven : Seal::kForged;
}

bool ParseJournalLine(std::string_view line, JournalEntry& entry) {
  if (line.size() > kMaxJournalLineBytes) return false;
  Cursor in(line);
  std::string key, fileKey, scratch;
  if (!in.Take('{')) return false;
  unsigned seen = 0;
  const bool ok = Members(in, key, scratch, [&](const std::string& k) {
    if (k == "time") return Result(See(seen, 1 << 0) && in.String(entry.time));
    if (k == "run") return Result(See(seen, 1 << 1) && in.String(entry.run));
    if (k == "user") return Result(See(seen, 1 << 2) && in.String(entry.user));
    if (k == "machine") return Result(See(seen, 1 << 3) && in.String(entry.machine));
    if (k == "program") return Result(See(seen, 1 << 4) && in.String(entry.program));
    if (k == "action") return Result(See(seen, 1 << 5) && in.String(entry.action));
    if (k == "folder") return Result(See(seen, 1 << 6) && in.String(entry.folder));
    if (k == "job") return Result(See(seen, 1 << 7) && in.String(entry.job));
    if (k == "files") return Result(See(seen, 1 << 8) && ParseFiles(in, fileKey, scratch, entry.files));
    if (k == "outcome") return Result(See(seen, 1 << 9) && in.String(entry.outcome));
    if (k == "undoes") return Result(See(seen, 1 << 10) && in.String(entry.undoes));
    if (k == "mac") return Result(See(seen, 1 << 11) && in.String(entry.mac));
    return 0;
  });
  // "mac" is the one key that may be missing.
  if ((seen & (1U << 11)) == 0) entry.mac.clear();
  entry.seal = JournalEntry::Seal::kNone;
  if (!ok || (seen | (1U << 11)) != (1U << 12) - 1) return false;
  in.SkipSpace();
  return in.AtEnd() && IsJournalTime(entry.time);
}

}  // namespace sorvane::journal
