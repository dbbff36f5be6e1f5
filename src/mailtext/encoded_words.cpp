#include "mailtext/encoded_words.h"

#include <cstddef>
#include <cstdint>

#include "mailtext/charsets.h"
#include "mailtext/job_text.h"

namespace sorvane::mailtext {

int Base64Value(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  return -1;
}

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

namespace {

// One well-formed encoded word: where it ends in the value and what it
// holds, still encoded.
struct Word {
  const Charset* charset = nullptr;
  bool base64 = false;
  std::string_view text;
  std::size_t end = 0;  // just past its "?="
};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// Printable ASCII without the blank: what a charset name and encoded text
// are made of (the '?' that ends them aside).
bool IsWordChar(char ch) { return ch > ' ' && ch < 0x7F; }

// Whole groups of four, padding only at the end of the last one.
bool IsBase64(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
    ++padding;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    if (Base64Value(text[i]) < 0) return false;
  }
  return true;
}

// Every '=' opens two hex digits; the rest stand for themselves.
bool IsQEncoded(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') continue;
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
      return false;
    i += 2;
  }
  return true;
}

void AppendBase64Bytes(std::string_view text, std::string& out) {
  std::uint32_t bits = 0;
  int count = 0;
  for (char ch : text) {
    const int value = Base64Value(ch);
    if (value < 0) break;  // the padding
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
}

void AppendQBytes(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out.push_back(' ');
    } else if (text[i] == '=') {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
}

// The position of the first '?' from `at` on (value.size() when there is
// none); npos when a character that cannot be in a word comes first.
// Stopping at the first '?' keeps the attempts at all the "=?" of a value
// linear together: a byte is looked at only by the attempts that start at
// the three '?' before it.
std::size_t FieldEnd(std::string_view value, std::size_t at) {
  std::size_t i = at;
  while (i < value.size() && value[i] != '?') {
    if (!IsWordChar(value[i])) return std::string_view::npos;
    ++i;
  }
  return i;
}

// Reads the encoded word whose "=?" is at `start`; false when what follows
// is not a well-formed word in a known charset.
bool ParseWord(std::string_view value, std::size_t start, Word& word) {
  const std::size_t name_end = FieldEnd(value, start + 2);
  if (name_end == std::string_view::npos || name_end == value.size()) return false;
  std::string_view name = value.substr(start + 2, name_end - start - 2);
  name = name.substr(0, name.find('*'));  // an RFC 2231 language
  if (name.empty()) return false;

  const std::size_t encoding = name_end + 1;
  if (value.size() - encoding < 2 || value[encoding + 1] != '?') return false;
  const char letter = value[encoding];
  if (letter != 'B' && letter != 'b' && letter != 'Q' && letter != 'q') return false;

  const std::size_t text_start = encoding + 2;
  const std::size_t text_end = FieldEnd(value, text_start);
  if (text_end == std::string_view::npos || text_end == value.size()) return false;
  if (text_end + 1 == value.size() || value[text_end + 1] != '=') return false;

  word.base64 = letter == 'B' || letter == 'b';
  word.text = value.substr(text_start, text_end - text_start);
  if (word.base64 ? !IsBase64(word.text) : !IsQEncoded(word.text)) return false;
  word.charset = FindCharset(name);
  word.end = text_end + 2;
  return word.charset != nullptr;
}

bool IsAllBlank(std::string_view text) {
  for (char ch : text) {
    if (!IsBlank(ch)) return false;
  }
  return true;
}

// Builds the decoded text. The bytes of adjacent words in one charset are
// gathered in `run_` and decoded together, so that a character split
// between two words comes out whole.
class Decoder {
 public:
  Decoder(std::string_view value, std::string& out)
      : value_(value), out_(out), plain_(IsValidUtf8(value) ? nullptr : &Windows1252()) {}

  void Run() {
    std::size_t plain_start = 0;
    std::size_t from = 0;
    while (true) {
      const std::size_t start = value_.find("=?", from);
      if (start == std::string_view::npos) break;
      Word word;
      if (!ParseWord(value_, start, word)) {
        from = start + 1;
        continue;
      }
      const std::string_view gap = value_.substr(plain_start, start - plain_start);
      if (run_charset_ == nullptr || !IsAllBlank(gap)) {
        FlushRun();
        AppendPlain(gap);
      }
      if (word.charset != run_charset_) FlushRun();
      run_charset_ = word.charset;
      if (word.base64) AppendBase64Bytes(word.text, run_);
      else AppendQBytes(word.text, run_);
      plain_start = from = word.end;
    }
    FlushRun();
    AppendPlain(value_.substr(plain_start));
  }

 private:
  void FlushRun() {
    if (run_charset_ == nullptr) return;
    AppendCharsetUtf8(*run_charset_, run_, out_);
    run_.clear();
    run_charset_ = nullptr;
  }

  // Text outside words reads as the whole value does: as it is when that
  // is UTF-8 (a part cut at ASCII bytes stays valid), else as Windows-1252.
  void AppendPlain(std::string_view text) {
    if (plain_ == nullptr) out_.append(text);
    else AppendCharsetUtf8(*plain_, text, out_);
  }

  std::string_view value_;
  std::string& out_;
  const Charset* plain_;
  const Charset* run_charset_ = nullptr;
  std::string run_;
};

}  // namespace

void AppendDecodedHeader(std::string_view value, std::string& out) {
  Decoder(value, out).Run();
}

std::string DecodedHeader(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  AppendDecodedHeader(value, out);
  return out;
}

}  // namespace sorvane::mailtext
