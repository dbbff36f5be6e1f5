#include "record_readers.h"

#include <cstdint>

namespace support {
namespace {

// Reads one CSV field at `i`; false on a format error.
bool ReadCsvField(std::string_view text, std::size_t& i, std::string& field) {
  if (i < text.size() && text[i] == '"') {
    for (++i; i < text.size(); ++i) {
      if (text[i] != '"') {
        field.push_back(text[i]);
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else {
        ++i;
        return true;
      }
    }
    return false;  // no closing quote
  }
  for (; i < text.size() && text[i] != ',' && text[i] != '\r'; ++i) {
    if (text[i] == '"' || text[i] == '\n') return false;
    field.push_back(text[i]);
  }
  return true;
}

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::optional<std::vector<JsonMember>> Object() {
    std::vector<JsonMember> members;
    Blanks();
    if (!Take('{')) return std::nullopt;
    Blanks();
    if (!Take('}')) {
      do {
        JsonMember m;
        Blanks();
        if (!String(m.name)) return std::nullopt;
        Blanks();
        if (!Take(':')) return std::nullopt;
        Blanks();
        if (!Value(m)) return std::nullopt;
        Blanks();
        members.push_back(m);
      } while (Take(','));
      if (!Take('}')) return std::nullopt;
    }
    Blanks();
    if (i_ != text_.size()) return std::nullopt;
    return members;
  }

 private:
  bool Take(char c) {
    if (i_ >= text_.size() || text_[i_] != c) return false;
    ++i_;
    return true;
  }

  void Blanks() {
    while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == '\t' ||
                                 text_[i_] == '\n' || text_[i_] == '\r'))
      ++i_;
  }

  bool Value(JsonMember& m) {
    if (i_ < text_.size() && text_[i_] == '"') return String(m.value);
    if (text_.substr(i_, 4) == "null") {
      i_ += 4;
      m.null = true;
      return true;
    }
    m.number = true;
    if (Take('-')) m.value.push_back('-');
    const std::size_t start = i_;
    while (i_ < text_.size() && text_[i_] >= '0' && text_[i_] <= '9') m.value.push_back(text_[i_++]);
    const std::size_t digits = i_ - start;
    return digits == 1 || (digits > 1 && text_[start] != '0');
  }

  bool Hex4(std::uint32_t& v) {
    if (text_.size() - i_ < 4) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  static void AppendUtf8(std::uint32_t cp, std::string& out) {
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

  bool Unicode(std::string& out) {
    std::uint32_t cp = 0;
    if (!Hex4(cp)) return false;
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
    if (i_ >= text_.size()) return false;
    const char c = text_[i_++];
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
    while (i_ < text_.size()) {
      const char c = text_[i_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') out.push_back(c);
      else if (!Escape(out)) return false;
    }
    return false;
  }

  std::string_view text_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<std::vector<std::vector<std::string>>> ReadCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::size_t i = 0;
  while (i < text.size()) {
    std::vector<std::string> record;
    while (true) {
      std::string field;
      if (!ReadCsvField(text, i, field)) return std::nullopt;
      record.push_back(field);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (text.substr(i, 2) != "\r\n") return std::nullopt;
      i += 2;
      break;
    }
    records.push_back(record);
  }
  return records;
}

std::optional<std::vector<std::vector<std::string>>> ReadSpreadsheetCsv(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) != kBom) return std::nullopt;
  return ReadCsv(text.substr(kBom.size()));
}

std::optional<std::vector<JsonMember>> ReadJsonObject(std::string_view text) {
  return JsonReader(text).Object();
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    pieces.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace support
