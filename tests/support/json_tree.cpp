/*
 * Parses one JSON document, nesting included, into a JsonValue tree. ReadJson first rejects any
 * text that is not strict UTF-8, then a Reader walks the text with a single cursor. Value
 * dispatches on the first character to Object, Array, String or Number, and the containers call
 * Value again one level deeper. Whole accepts the result only when nothing but blanks follows it.
 * JsonValue's lookups then read the tree.
 */
#include "json_tree.h"

#include <cstdint>

#include "record_readers.h"

namespace support {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes `cp` in one to four bytes by range; for example U+00E9 gives 0xC3 (0xC0 | 3) and then
// 0xA9 (0x80 | 0x29).
void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  std::optional<JsonValue> Whole() {
    JsonValue v;
    Blanks();
    // `v` starts as kNull, so a parsed "null" needs no further setting.
    if (!Value(v, 0)) return std::nullopt;
    Blanks();
    if (i_ != t_.size()) return std::nullopt;
    return v;
  }

 private:
  void Blanks() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
      ++i_;
  }
  bool Take(char c) {
    if (i_ >= t_.size() || t_[i_] != c) return false;
    ++i_;
    return true;
  }
  bool Word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  bool Value(JsonValue& v, std::size_t depth) {
    // A value sitting inside more than kMaxJsonDepth containers fails here, and that bounds the
    // recursion of Object and Array.
    if (depth > kMaxJsonDepth || i_ >= t_.size()) return false;
    const char c = t_[i_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::kString;
      return String(v.text);
    }
    if (Word("null")) return true;
    if (Word("true") || Word("false")) {
      v.kind = JsonValue::Kind::kBool;
      // Only "true" begins with 't', so the first character tells the two words apart.
      v.flag = c == 't';
      return true;
    }
    return Number(v);
  }

  bool Number(JsonValue& v) {
    const std::size_t start = i_;
    Take('-');
    if (i_ >= t_.size() || t_[i_] < '0' || t_[i_] > '9') return false;
    // Rejects a leading zero such as "01", while "0" and "-0" pass.
    if (t_[i_] == '0' && i_ + 1 < t_.size() && t_[i_ + 1] >= '0' && t_[i_ + 1] <= '9')
      return false;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
    v.kind = JsonValue::Kind::kNumber;
    v.text.assign(t_.substr(start, i_ - start));
    return true;
  }

  bool Array(JsonValue& v, std::size_t depth) {
    v.kind = JsonValue::Kind::kArray;
    Take('[');
    Blanks();
    if (Take(']')) return true;
    for (;;) {
      Blanks();
      // The element is appended before it is parsed so that it can be filled in place; on failure
      // the whole read is dropped anyway.
      v.items.emplace_back();
      if (!Value(v.items.back(), depth + 1)) return false;
      Blanks();
      if (Take(',')) continue;
      // A trailing comma as in "[1,]" fails, because Value does not accept ']'.
      return Take(']');
    }
  }

  bool Object(JsonValue& v, std::size_t depth) {
    v.kind = JsonValue::Kind::kObject;
    Take('{');
    Blanks();
    if (Take('}')) return true;
    for (;;) {
      Blanks();
      std::pair<std::string, JsonValue> member;
      if (!String(member.first)) return false;
      Blanks();
      if (!Take(':')) return false;
      Blanks();
      if (!Value(member.second, depth + 1)) return false;
      v.members.push_back(std::move(member));
      Blanks();
      if (Take(',')) continue;
      return Take('}');
    }
  }

  bool Hex4(std::uint32_t& out) {
    // `i_` never passes the end, so the subtraction cannot wrap.
    if (t_.size() - i_ < 4) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
      const int d = HexDigit(t_[i_++]);
      if (d < 0) return false;
      out = out * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
  }

  bool Unicode(std::string& out) {
    std::uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    // A low surrogate with no high one before it is rejected.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(cp, out);
    return true;
  }

  bool Escape(std::string& out) {
    if (i_ >= t_.size()) return false;
    const char c = t_[i_++];
    switch (c) {
      case '"': case '\\': case '/': out.push_back(c); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': return Unicode(out);
      default: return false;
    }
  }

  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (i_ < t_.size()) {
      const char c = t_[i_];
      if (c == '"') {
        ++i_;
        return true;
      }
      // Raw control characters must be escaped inside a string. Other bytes are copied as they
      // stand, since ReadJson has already checked UTF-8.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (!Escape(out)) return false;
        continue;
      }
      out.push_back(c);
      ++i_;
    }
    return false;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view name) const {
  // Members are searched in order, so when a key appears twice the first one wins.
  for (const auto& [key, value] : members)
    if (key == name) return &value;
  return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view name) const {
  // A static object, so the reference returned for a missing member stays valid for the whole run.
  static const JsonValue kNone;
  const JsonValue* v = Find(name);
  return v != nullptr ? *v : kNone;
}

long long JsonValue::Integer() const {
  if (kind != Kind::kNumber) return 0;
  // `text` holds only an optional '-' followed by digits, because Number accepts nothing else.
  return std::stoll(text);
}

std::optional<JsonValue> ReadJson(std::string_view text) {
  if (!IsStrictUtf8(text)) return std::nullopt;
  return Reader(text).Whole();
}

}  // namespace support
