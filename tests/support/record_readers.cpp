/*
 * Holds the strict readers for flat output. SequenceAt measures one well-formed UTF-8 sequence and
 * is shared by IsStrictUtf8 and by FlatJson's strings. FlatJson reads one object whose member
 * values are strings, integers or null, and a read counts only when the text ends after the
 * closing brace. ReadCsv reads records through CsvField, one field at a time, with a single
 * cursor, and each field must be followed by ',' or CRLF. Split cuts text at a separator.
 */
#include "record_readers.h"

#include <cstdint>
#include <utility>

namespace support {
namespace {

// The length of the UTF-8 sequence at `i`, 0 when none starts there.
std::size_t SequenceAt(std::string_view s, std::size_t i) {
  // The caller guarantees `i` < s.size(), and the later reads past `i` are checked against the
  // size first.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong form
    if (c == 0xED) high = 0x9F;  // no surrogate
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;   // no overlong form
    if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    // Bytes 0x80 to 0xC1 and 0xF5 and above never start a sequence: they are continuation bytes,
    // start overlong two-byte forms, or lie beyond U+10FFFF.
    return 0;
  }
  if (s.size() - i < n) return 0;
  // Only the second byte has a range that depends on the lead byte; for example, after 0xE0 it
  // must be at least 0xA0.
  if (b(i + 1) < low || b(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

// The same encoding as the JSON tree reader; for example U+20AC gives 0xE2, 0x82, 0xAC.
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

class FlatJson {
 public:
  explicit FlatJson(std::string_view text) : t_(text) {}

  std::optional<std::vector<JsonMember>> Object() {
    std::vector<JsonMember> members;
    Blanks();
    if (!Take('{')) return std::nullopt;
    Blanks();
    // An empty object still has to end the text.
    if (Take('}')) return End(members);
    for (;;) {
      JsonMember m;
      Blanks();
      if (!String(m.name)) return std::nullopt;
      Blanks();
      if (!Take(':')) return std::nullopt;
      Blanks();
      if (!Value(m)) return std::nullopt;
      Blanks();
      members.push_back(std::move(m));
      if (Take(',')) continue;
      // A trailing comma fails, because String then meets '}' instead of '"'.
      if (Take('}')) return End(members);
      return std::nullopt;
    }
  }

 private:
  std::optional<std::vector<JsonMember>> End(std::vector<JsonMember>& members) {
    Blanks();
    // Anything but blanks after the object makes the whole read fail.
    if (i_ != t_.size()) return std::nullopt;
    return std::move(members);
  }

  bool Take(char c) {
    if (i_ >= t_.size() || t_[i_] != c) return false;
    ++i_;
    return true;
  }

  void Blanks() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
      ++i_;
  }

  bool IsDigit(std::size_t k) const { return k < t_.size() && t_[k] >= '0' && t_[k] <= '9'; }

  // A string, null, or -?(0|[1-9][0-9]*): the writer's numbers are integers.
  bool Value(JsonMember& m) {
    if (i_ < t_.size() && t_[i_] == '"') return String(m.value);
    // Only the exact word "null" is accepted. Every other value that is not a string is tried as a
    // number, so true, false, arrays and objects all fail there.
    if (t_.substr(i_, 4) == "null") {
      i_ += 4;
      m.null = true;
      return true;
    }
    // This is set before the digits are checked, but a failed number fails the whole object, so no
    // member with this flag set survives.
    m.number = true;
    const std::size_t start = i_;
    Take('-');
    if (!IsDigit(i_)) return false;
    if (t_[i_] == '0') {
      ++i_;
      // "0" and "-0" pass, while "01" fails.
      if (IsDigit(i_)) return false;
    } else {
      while (IsDigit(i_)) ++i_;
    }
    // Fractions and exponents are refused here instead of being left for the comma or brace check.
    if (i_ < t_.size() && (t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E')) return false;
    m.value.assign(t_.substr(start, i_ - start));
    return true;
  }

  bool Hex4(std::uint32_t& v) {
    if (t_.size() - i_ < 4) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = t_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool Unicode(std::string& out) {
    std::uint32_t cp = 0;
    if (!Hex4(cp)) return false;
    // A low surrogate with nothing before it is refused, as is a high surrogate followed by
    // something other than a low one; the pair is combined as in the JSON tree reader.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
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
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (!Escape(out)) return false;
        continue;
      }
      // Each raw byte run must be one well-formed UTF-8 sequence, so a bad byte inside a string
      // fails the read. Outside strings, any byte that is not ASCII already fails as an unexpected
      // character.
      const std::size_t n = SequenceAt(t_, i_);
      if (n == 0) return false;
      out.append(t_.substr(i_, n));
      i_ += n;
    }
    return false;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

// One field at `i`, leaving `i` on what follows it; false on a format error.
bool CsvField(std::string_view t, std::size_t& i, std::string& field) {
  // A quoted field may hold ',', CR and LF as they stand. After its closing quote the cursor stops
  // on the next character, and the caller accepts only ',' or CRLF there.
  if (i < t.size() && t[i] == '"') {
    for (++i; i < t.size(); ++i) {
      if (t[i] != '"') {
        field.push_back(t[i]);
      } else if (i + 1 < t.size() && t[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else {
        ++i;
        return true;
      }
    }
    // End of text with the quote still open.
    return false;
  }
  // An unquoted field may be empty; it stops at ',' or CR, and the caller then needs the CR to
  // begin CRLF.
  for (; i < t.size() && t[i] != ',' && t[i] != '\r'; ++i) {
    if (t[i] == '"' || t[i] == '\n') return false;
    field.push_back(t[i]);
  }
  return true;
}

}  // namespace

bool IsStrictUtf8(std::string_view bytes) {
  // Empty input is accepted.
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = SequenceAt(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::optional<std::vector<JsonMember>> ReadJsonObject(std::string_view text) {
  return FlatJson(text).Object();
}

std::optional<std::vector<std::vector<std::string>>> ReadCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::size_t i = 0;
  // Empty text gives zero records. "\r\n" gives one record holding one empty field, and "a,\r\n"
  // gives the fields "a" and "".
  while (i < text.size()) {
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      if (!CsvField(text, i, field)) return std::nullopt;
      record.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      // The last record needs its CRLF too, and a lone CR or LF fails here.
      if (text.substr(i, 2) != "\r\n") return std::nullopt;
      i += 2;
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::optional<std::vector<std::vector<std::string>>> ReadSpreadsheetCsv(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Without the three-byte mark the read fails and the rest of the text is not examined.
  if (text.substr(0, kBom.size()) != kBom) return std::nullopt;
  return ReadCsv(text.substr(kBom.size()));
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // When `end` is npos, end - start is huge and substr stops at the end of the text. So "a,,b"
    // gives "a", "", "b", and "a," gives "a", "".
    pieces.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace support
