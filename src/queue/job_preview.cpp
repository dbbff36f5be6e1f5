#include "queue/job_preview.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/system_error.h"
#include "mailtext/charsets.h"
#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"

namespace sorvane::queue {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}


// ---- Lines -----------------------------------------------------------------

// One line of the message: [begin, end) in it, without its line end.
struct Line {
  std::string_view text;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The lines of `all`, each ending at LF, CR LF or CR.
class Lines {
 public:
  explicit Lines(std::string_view all) : all_(all) {}
  bool Next(Line& line) {
    if (pos_ >= all_.size()) return false;
    std::size_t stop = pos_;
    while (stop < all_.size() && all_[stop] != '\n' && all_[stop] != '\r') ++stop;
    line = Line{all_.substr(pos_, stop - pos_), pos_, stop};
    pos_ = stop;
    if (pos_ < all_.size() && all_[pos_] == '\r') ++pos_;
    if (pos_ < all_.size() && all_[pos_] == '\n' && (pos_ == stop || all_[pos_ - 1] == '\r'))
      ++pos_;
    return true;
  }
  // Where the line after the last one read starts.
  std::size_t Position() const { return pos_; }

 private:
  std::string_view all_;
  std::size_t pos_ = 0;
};

// ---- Header fields ---------------------------------------------------------

// The value of `value`'s parameter `name` (lower case), unquoted; "" when
// absent. An RFC 2231 "name*=charset'language'%XX" counts too.
std::string Parameter(std::string_view value, std::string_view name) {
  std::size_t i = value.find(';');
  while (i != std::string_view::npos && i < value.size()) {
    ++i;  // past ';'
    std::size_t eq = i;
    while (eq < value.size() && value[eq] != '=' && value[eq] != ';') ++eq;
    const std::string_view key = Trim(value.substr(i, eq - i));
    if (eq >= value.size() || value[eq] == ';') {
      i = eq;
      continue;
    }
    std::size_t j = eq + 1;
    while (j < value.size() && IsBlank(value[j])) ++j;
    std::string text;
    if (j < value.size() && value[j] == '"') {
      for (++j; j < value.size() && value[j] != '"'; ++j) {
        if (value[j] == '\\' && j + 1 < value.size()) ++j;
        text.push_back(value[j]);
      }
      if (j < value.size()) ++j;  // the closing quote
      while (j < value.size() && value[j] != ';') ++j;
    } else {
      const std::size_t start = j;
      while (j < value.size() && value[j] != ';') ++j;
      text = std::string(Trim(value.substr(start, j - start)));
    }
    if (EqualNoCase(key, name)) return text;
    if (key.size() == name.size() + 1 && key.back() == '*' &&
        EqualNoCase(key.substr(0, name.size()), name)) {
      // charset'language'percent-encoded bytes
      const std::size_t q1 = text.find('\'');
      const std::size_t q2 = q1 == std::string::npos ? q1 : text.find('\'', q1 + 1);
      if (q2 == std::string::npos) return text;
      std::string bytes;
      for (std::size_t k = q2 + 1; k < text.size(); ++k) {
        if (text[k] == '%' && k + 2 < text.size() && mailtext::HexValue(text[k + 1]) >= 0 &&
            mailtext::HexValue(text[k + 2]) >= 0) {
          bytes.push_back(static_cast<char>(mailtext::HexValue(text[k + 1]) * 16 + mailtext::HexValue(text[k + 2])));
          k += 2;
        } else {
          bytes.push_back(text[k]);
        }
      }
      const mailtext::Charset* charset = mailtext::FindCharset(std::string_view(text).substr(0, q1));
      std::string decoded;
      if (charset != nullptr) {
        mailtext::AppendCharsetUtf8(*charset, bytes, decoded);
      } else {
        mailtext::AppendJobTextUtf8(bytes, decoded);
      }
      return decoded;
    }
    i = j;
  }
  return {};
}

// What a MIME entity's header says about it.
struct Entity {
  std::string type = "text/plain";  // lower case
  std::string charset;
  std::string boundary;
  std::string encoding;  // lower case
  std::string name;      // UTF-8
  bool attachment = false;
  bool typed = false;  // a Content-Type field was seen
};

void TakeField(std::string_view name, std::string_view value, Entity& entity) {
  if (EqualNoCase(name, "Content-Type")) {
    const std::size_t semi = value.find(';');
    entity.type = Lower(Trim(value.substr(0, semi)));
    entity.typed = true;
    entity.charset = Parameter(value, "charset");
    entity.boundary = Parameter(value, "boundary");
    if (entity.name.empty()) entity.name = mailtext::DecodedHeader(Parameter(value, "name"));
  } else if (EqualNoCase(name, "Content-Transfer-Encoding")) {
    entity.encoding = Lower(Trim(value));
  } else if (EqualNoCase(name, "Content-Disposition")) {
    const std::size_t semi = value.find(';');
    entity.attachment = EqualNoCase(Trim(value.substr(0, semi)), "attachment");
    std::string file = mailtext::DecodedHeader(Parameter(value, "filename"));
    if (!file.empty()) entity.name = std::move(file);
  }
}

// ---- Text --------------------------------------------------------------------

// `text` (UTF-8) with its line ends as LF and the controls other than tab
// shown as U+FFFD, appended to `out`.
void AppendShown(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\r') {
      if (i + 1 == text.size() || text[i + 1] != '\n') out.push_back('\n');
      continue;
    }
    if ((byte < 0x20 && ch != '\t' && ch != '\n') || byte == 0x7F) {
      out += "\xEF\xBF\xBD";
      continue;
    }
    out.push_back(ch);
  }
}

std::string DecodeBase64(std::string_view body) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char ch : body) {
    if (ch == '=') break;
    const int value = mailtext::Base64Value(ch);
    if (value < 0) continue;  // line ends, blanks, stray bytes
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

std::string DecodeQuotedPrintable(std::string_view body) {
  std::string out;
  Lines lines(body);
  Line line;
  bool first = true;
  bool soft = false;
  while (lines.Next(line)) {
    if (!first && !soft) out.push_back('\n');
    first = false;
    std::string_view text = line.text;
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    soft = !text.empty() && text.back() == '=';
    if (soft) text.remove_suffix(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '=' && i + 2 < text.size() && mailtext::HexValue(text[i + 1]) >= 0 &&
          mailtext::HexValue(text[i + 2]) >= 0) {
        out.push_back(static_cast<char>(mailtext::HexValue(text[i + 1]) * 16 + mailtext::HexValue(text[i + 2])));
        i += 2;
        continue;
      }
      out.push_back(text[i]);
    }
  }
  return out;
}

// The part's bytes after its transfer encoding.
std::string DecodeTransfer(const Entity& entity, std::string_view body) {
  if (entity.encoding == "base64") return DecodeBase64(body);
  if (entity.encoding == "quoted-printable") return DecodeQuotedPrintable(body);
  return std::string(body);
}

std::string InCharset(const Entity& entity, std::string_view bytes) {
  std::string out;
  const mailtext::Charset* charset = mailtext::FindCharset(entity.charset);
  if (charset != nullptr) {
    mailtext::AppendCharsetUtf8(*charset, bytes, out);
  } else {
    mailtext::AppendJobTextUtf8(bytes, out);
  }
  return out;
}

// Tags dropped, the common entities read; linear, no nesting kept.
std::string StripHtml(std::string_view html) {
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""},
      {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string out;
  bool inTag = false;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char ch = html[i];
    if (inTag) {
      inTag = ch != '>';
      continue;
    }
    if (ch == '<') {
      inTag = true;
      continue;
    }
    bool entity = false;
    if (ch == '&') {
      for (const auto& [name, text] : kEntities) {
        if (html.compare(i, name.size(), name) != 0) continue;
        out += text;
        i += name.size() - 1;
        entity = true;
        break;
      }
    }
    if (!entity) out.push_back(ch);
  }
  return out;
}

// ---- The walk ----------------------------------------------------------------

// A leaf part: its header and where its body is in the message.
struct Part {
  Entity entity;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool open = true;  // no boundary closed it: it runs to the end of the bytes
};

bool IsText(const Entity& e, std::string_view type) { return e.type == type && !e.attachment; }

// The walk over the message's lines: the header shown, the leaf parts.
class Walk {
 public:
  explicit Walk(std::string_view message) : message_(message) {}

  void Run() {
    Lines lines(message_);
    Line line;
    while (lines.Next(line)) Take(line, lines.Position());
    EndHeaderIfOpen(message_.size());
    if (parts_.empty() || !parts_.back().open) return;
    // The last line's end is no byte of the part.
    Part& last = parts_.back();
    last.end = message_.size();
    if (last.end > last.begin && message_[last.end - 1] == '\n') --last.end;
    if (last.end > last.begin && message_[last.end - 1] == '\r') --last.end;
  }

  const std::string& Header() const { return header_; }
  const std::vector<Part>& Parts() const { return parts_; }

 private:
  enum class State { kTopHeader, kPartHeader, kBody, kSkip };

  void Take(const Line& line, std::size_t next) {
    if (state_ != State::kTopHeader && TakeBoundary(line)) return;
    if (state_ == State::kBody || state_ == State::kSkip) return;
    if (line.text.empty()) {
      EndHeader(next);
      return;
    }
    if (IsBlank(line.text.front()) && !field_.empty()) {
      field_ += line.text;
      return;
    }
    FlushField();
    field_ = line.text;
  }

  // The line of a boundary on the stack: closes what it ends.
  bool TakeBoundary(const Line& line) {
    if (line.text.size() < 2 || line.text[0] != '-' || line.text[1] != '-') return false;
    for (std::size_t k = boundaries_.size(); k-- > 0;) {
      bool closing = false;
      if (!IsBoundary(line.text, boundaries_[k], closing)) continue;
      EndPartAt(line.begin);
      boundaries_.resize(k + 1);
      if (closing) {
        boundaries_.pop_back();
        state_ = State::kSkip;
      } else {
        state_ = State::kPartHeader;
        entity_ = Entity{};
      }
      return true;
    }
    return false;
  }

  static bool IsBoundary(std::string_view text, const std::string& boundary, bool& closing) {
    if (text.compare(2, boundary.size(), boundary) != 0) return false;
    std::string_view rest = text.substr(std::min(text.size(), 2 + boundary.size()));
    closing = rest.size() >= 2 && rest[0] == '-' && rest[1] == '-';
    if (closing) rest.remove_prefix(2);
    return Trim(rest).empty();
  }

  // A boundary line at `at`: the body before it ends at its line end.
  void EndPartAt(std::size_t at) {
    if (state_ == State::kPartHeader) {
      FlushField();
      AddPart(at);
    }
    if (state_ == State::kBody || state_ == State::kPartHeader) {
      Part& part = parts_.back();
      std::size_t end = at;
      if (end > part.begin && message_[end - 1] == '\n') --end;
      if (end > part.begin && message_[end - 1] == '\r') --end;
      part.end = std::max(part.begin, end);
      part.open = false;
    }
  }

  void EndHeaderIfOpen(std::size_t at) {
    if (state_ == State::kTopHeader || state_ == State::kPartHeader) EndHeader(at);
  }

  // The empty line after a header; the body starts at `next`.
  void EndHeader(std::size_t next) {
    FlushField();
    const bool multipart = entity_.type.rfind("multipart/", 0) == 0;
    if (multipart && entity_.boundary.empty()) entity_.type = "text/plain";
    if (multipart && !entity_.boundary.empty() &&
        boundaries_.size() < static_cast<std::size_t>(kPreviewDepth)) {
      boundaries_.push_back(entity_.boundary);
      state_ = State::kSkip;  // the preamble
      return;
    }
    AddPart(next);
    state_ = State::kBody;
  }

  void AddPart(std::size_t begin) {
    Part part;
    part.entity = std::move(entity_);
    part.begin = begin;
    part.end = begin;
    parts_.push_back(std::move(part));
    entity_ = Entity{};
  }

  void FlushField() {
    if (field_.empty()) return;
    const std::size_t colon = field_.find(':');
    const bool top = state_ == State::kTopHeader;
    if (colon == std::string::npos) {
      if (top) AppendLine(mailtext::JobTextUtf8(field_));
    } else {
      const std::string_view name = std::string_view(field_).substr(0, colon);
      const std::string_view value = Trim(std::string_view(field_).substr(colon + 1));
      TakeField(Trim(name), value, entity_);
      if (top) AppendLine(mailtext::JobTextUtf8(name) + ": " + mailtext::DecodedHeader(value));
    }
    field_.clear();
  }

  void AppendLine(const std::string& text) {
    AppendShown(text, header_);
    header_.push_back('\n');
  }

  std::string_view message_;
  State state_ = State::kTopHeader;
  Entity entity_;
  std::string field_;  // the field being unfolded
  std::vector<std::string> boundaries_;
  std::vector<Part> parts_;
  std::string header_;
};

std::string PartType(const Part& part) {
  return part.entity.type.empty() ? std::string("text/plain") : part.entity.type;
}

// The leaf part shown as the text: -1 when none is text.
int ShownPart(const std::vector<Part>& parts) {
  for (std::string_view type : {"text/plain", "text/html"}) {
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (IsText(parts[i].entity, type)) return static_cast<int>(i);
  }
  return -1;
}

void AppendPartLine(const Part& part, std::size_t number, std::string_view message, bool cut,
                    std::string& out) {
  const std::string_view body = message.substr(part.begin, part.end - part.begin);
  std::string line = "[part " + std::to_string(number) + ": ";
  if (!part.entity.name.empty()) line += part.entity.name + ", ";
  line += mailtext::JobTextUtf8(PartType(part)) + ", ";
  line += std::to_string(DecodeTransfer(part.entity, body).size());
  line += part.open && cut ? "+ bytes]" : " bytes]";
  AppendShown(line, out);
  out.push_back('\n');
}

}  // namespace

std::string PreviewText(std::string_view message, bool cut, std::uint64_t fileSize) {
  Walk walk(message);
  walk.Run();
  std::string out = walk.Header();
  out.push_back('\n');
  const std::vector<Part>& parts = walk.Parts();
  const int shown = ShownPart(parts);
  if (shown >= 0) {
    const Part& part = parts[static_cast<std::size_t>(shown)];
    std::string text = InCharset(part.entity, DecodeTransfer(
        part.entity, message.substr(part.begin, part.end - part.begin)));
    if (part.entity.type == "text/html") text = StripHtml(text);
    AppendShown(text, out);
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
  }
  std::size_t listed = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (static_cast<int>(i) == shown) continue;
    if (listed == static_cast<std::size_t>(kPreviewListedParts)) {
      const std::size_t more = parts.size() - i - (shown > static_cast<int>(i) ? 1 : 0);
      out += "[... " + std::to_string(more) + " more parts]\n";
      break;
    }
    AppendPartLine(parts[i], i + 1, message, cut, out);
    ++listed;
  }
  if (cut)
    out += "[... cut at " + std::to_string(message.size()) + " bytes of " +
           std::to_string(fileSize) + "]\n";
  return out;
}

std::string ReadJobPreview(platform::FileServices& files, const std::string& path,
                           std::size_t cap) {
  platform::OpenedFile opened = files.OpenForReading(path, platform::ReadCheck::kSizeAndKind);
  if (opened.state == platform::OpenedFile::State::kAbsent)
    return "The data file " + mailtext::JobTextUtf8(path) + " is not there.\n";
  if (opened.state != platform::OpenedFile::State::kUnreadable && opened.reader == nullptr)
    return "The data file " + mailtext::JobTextUtf8(path) + " cannot be read.\n";
  if (opened.state == platform::OpenedFile::State::kUnreadable) {
    const std::string why = platform::SystemErrorText(opened.error);
    return "The data file " + mailtext::JobTextUtf8(path) + " cannot be read" +
           (why.empty() ? std::string() : ": " + why) + ".\n";
  }
  // The reader ends lines at CR: they come back joined by LF, which
  // PreviewText reads as the same line ends.
  std::string message;
  std::string line;
  bool cut = false;
  // Joined before every line but the first, so that a file starting with
  // an empty line (no headers, the body at once) keeps it.
  bool first = true;
  for (;;) {
    const platform::LineReader::Status status = opened.reader->ReadLine(line);
    if (status == platform::LineReader::Status::kEnd) break;
    if (status == platform::LineReader::Status::kError) {
      const std::string why = platform::SystemErrorText(opened.reader->Error());
      return "The data file " + mailtext::JobTextUtf8(path) + " could not be read to its end" +
             (why.empty() ? std::string() : ": " + why) + ".\n";
    }
    if (!first) message.push_back('\n');
    first = false;
    message += line;
    if (message.size() >= cap) {
      cut = message.size() > cap || opened.reader->ReadLine(line) ==
                                        platform::LineReader::Status::kLine;
      message.resize(std::min(message.size(), cap));
      break;
    }
  }
  return PreviewText(message, cut, opened.size);
}

}  // namespace sorvane::queue
