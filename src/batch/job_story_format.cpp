// A story's escape, its text for people and its JSON line (job_story.h).
#include <algorithm>
#include <cstdio>
#include <string>

#include "batch/job_story.h"
#include "batch/row_writer.h"
#include "platform/byte_text.h"

namespace sorvane::batch {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes one byte as four ASCII characters, high nibble first: byte 0x1B gives "\x1B", byte 0xE9
// gives "\xE9".
void AppendByteEscape(unsigned char byte, std::string& out) {
  out += "\\x";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

// Both letter cases are accepted, so UnescapeStory also reads "\x5c" that StoryEscape itself never
// writes; -1 tells the caller that this is no escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A character shown as its bytes' escapes: a control of C0, DEL or C1 (a
// terminal may act on any of them).
bool IsControlCharacter(std::string_view bytes, std::size_t at, std::size_t length) {
  // A C1 control U+0080 to U+009F is two bytes in UTF-8, 0xC2 then 0x80 to 0x9F, so a two-byte
  // character with lead 0xC2 and second byte below 0xA0 is one; longer characters are never
  // controls.
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (length == 1) return lead < 0x20 || lead == 0x7F;
  return length == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) < 0xA0;
}

// ---- Text ------------------------------------------------------------------------

std::string Number(std::uint64_t n) { return std::to_string(n); }

// Right-aligns the number in five columns: 42 gives "   42"; numbers of five or more digits are
// not cut.
std::string LineNumber(std::uint64_t n) {
  std::string text = Number(n);
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

std::string CutNote(std::uint64_t bytes, bool atLeast) {
  return " [... " + Number(bytes) + (atLeast ? "+" : "") + " bytes more]";
}

void AppendLines(const StoryFile& file, std::string& out) {
  for (const StoryLine& line : file.lines) {
    // Five columns of number plus two blanks put the text at column 7, where the "^" notes below
    // start.
    out += LineNumber(line.number) + "  " + line.text;
    if (line.cutBytes > 0) out += CutNote(line.cutBytes, line.cutAtLeast);
    out += '\n';
    if (line.re) out += "       ^ Sorvane reads re " + std::to_string(*line.re) +
                        " (the number at position 20)\n";
    if (line.qifName) out += "       ^ Sorvane reads the QIF name " + *line.qifName + "\n";
  }
  // moreAtLeast adds "+" because counting stopped at a bound, so the number is a floor.
  if (file.moreLines > 0)
    out += "[... " + Number(file.moreLines) + (file.moreAtLeast ? "+" : "") + " more lines]\n";
}

void AppendFile(const char* title, const StoryFile& file, std::string& out) {
  out += std::string("== ") + title + " " + StoryEscape(file.path);
  // Only these two states carry a size from the file system, so absent and refused files show
  // none.
  if (file.state == StoryFile::State::kRead || file.state == StoryFile::State::kUnreadable)
    out += " (" + Number(file.size) + " bytes)";
  out += '\n';
  switch (file.state) {
    case StoryFile::State::kAbsent: out += "(not there)\n"; return;
    case StoryFile::State::kUnreadable:
      out += "(cannot be read: " + StoryEscape(file.problem) + ")\n";
      return;
    case StoryFile::State::kRefused:
      out += "(not read: " + StoryEscape(file.problem) + ")\n";
      return;
    case StoryFile::State::kRead: break;
  }
  // Only a read file has lines; the other states returned above with their one note.
  AppendLines(file, out);
  // A problem on a read file means the read stopped part way, so it follows the lines that were
  // kept.
  if (!file.problem.empty()) out += "(" + StoryEscape(file.problem) + ")\n";
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  // Each text is escaped alone, so a name holding ", " still shows as one item only when read with
  // care; the separator is never escaped.
  for (const std::string& text : texts) out += (out.empty() ? "" : ", ") + StoryEscape(text);
  return out;
}

void AppendLogs(const StoryLogs& logs, std::string& out) {
  if (!logs.searched) {
    out += "== Log lines\n(no log search)\n";
    return;
  }
  out += "== Log lines naming " + Joined(logs.needles) + " (newest first)\n";
  for (const LogHit& hit : logs.hits)
    out += StoryEscape(hit.file) + ":" + Number(hit.line) + ": " + StoryEscape(hit.text) + "\n";
  if (logs.more > 0) out += "[... " + Number(logs.more) + " more]\n";
  // A cancelled search with no hits proves nothing, so the "no line" note is kept for a finished
  // search.
  if (logs.hits.empty() && !logs.cancelled) out += "(no log line names the job)\n";
  for (const std::string& problem : logs.problems) out += "(" + StoryEscape(problem) + ")\n";
  if (logs.cancelled) out += "(search stopped: the lines above are part of them)\n";
}

// ---- JSON ------------------------------------------------------------------------

// Members are written as `"name":value`, each but the first after a comma.
class JsonObject {
 public:
  // The brace opens here and closes in the destructor, so nothing else may append to the same
  // string while the object lives.
  explicit JsonObject(std::string& out) : out_(out) { out_.push_back('{'); }
  ~JsonObject() { out_.push_back('}'); }
  // Returns the shared string right after the colon, so a caller can write any JSON value, such as
  // an array or a nested object, as this member's value.
  std::string& Member(std::string_view name) {
    if (!first_) out_.push_back(',');
    first_ = false;
    AppendJsonString(name, out_);
    out_.push_back(':');
    return out_;
  }
  void Text(std::string_view name, std::string_view value) {
    AppendJsonString(value, Member(name));
  }
  // For file bytes that may be any bytes: escaped first so the JSON string holds valid UTF-8.
  void Bytes(std::string_view name, std::string_view value) { Text(name, StoryEscape(value)); }
  void Number(std::string_view name, std::int64_t value) { Member(name) += std::to_string(value); }
  void Flag(std::string_view name, bool value) { Member(name) += value ? "true" : "false"; }

 private:
  std::string& out_;
  bool first_ = true;
};

const char* StateName(StoryFile::State state) {
  switch (state) {
    case StoryFile::State::kRead: return "read";
    case StoryFile::State::kAbsent: return "absent";
    case StoryFile::State::kUnreadable: return "unreadable";
    case StoryFile::State::kRefused: return "refused";
  }
  // Reached only for a value outside the four named states.
  return "";
}

void AppendJsonLine(const StoryLine& line, std::string& out) {
  // The object closes when this function returns, before the caller writes the next comma.
  JsonObject o(out);
  o.Number("line", static_cast<std::int64_t>(line.number));
  o.Text("text", line.text);
  o.Number("cut_bytes", static_cast<std::int64_t>(line.cutBytes));
  o.Flag("cut_at_least", line.cutAtLeast);
  if (line.re) o.Number("re", *line.re);
  if (line.qifName) o.Text("qif_name", *line.qifName);
}

void AppendJsonFile(const StoryFile& file, std::string& out) {
  JsonObject o(out);
  o.Bytes("path", file.path);
  o.Text("state", StateName(file.state));
  o.Bytes("problem", file.problem);
  o.Number("size", static_cast<std::int64_t>(file.size));
  // The array is written straight into the shared string; the members after it follow once ']' is
  // in.
  std::string& lines = o.Member("lines");
  lines.push_back('[');
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    if (i > 0) lines.push_back(',');
    AppendJsonLine(file.lines[i], lines);
  }
  lines.push_back(']');
  o.Number("more_lines", static_cast<std::int64_t>(file.moreLines));
  o.Flag("more_at_least", file.moreAtLeast);
}

void AppendJsonTexts(const std::vector<std::string>& texts, std::string& out) {
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.push_back(',');
    AppendJsonString(StoryEscape(texts[i]), out);
  }
  out.push_back(']');
}

void AppendJsonLogs(const StoryLogs& logs, std::string& out) {
  JsonObject o(out);
  o.Flag("searched", logs.searched);
  AppendJsonTexts(logs.folders, o.Member("folders"));
  AppendJsonTexts(logs.needles, o.Member("needles"));
  std::string& hits = o.Member("hits");
  hits.push_back('[');
  for (std::size_t i = 0; i < logs.hits.size(); ++i) {
    if (i > 0) hits.push_back(',');
    // Declared inside the loop so its '}' is written before the next hit's comma.
    JsonObject hit(hits);
    hit.Bytes("file", logs.hits[i].file);
    hit.Number("line", static_cast<std::int64_t>(logs.hits[i].line));
    hit.Bytes("text", logs.hits[i].text);
  }
  hits.push_back(']');
  o.Number("more", static_cast<std::int64_t>(logs.more));
  AppendJsonTexts(logs.problems, o.Member("problems"));
  o.Flag("cancelled", logs.cancelled);
}

}  // namespace

std::string StoryEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = platform::Utf8LengthAt(bytes, i);
    // A length of 0 escapes just the byte at i and moves on by one; a control escapes each of its
    // bytes.
    if (length == 0 || IsControlCharacter(bytes, i, length)) {
      for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
        AppendByteEscape(static_cast<unsigned char>(bytes[i + k]), out);
      i += std::max<std::size_t>(length, 1);
      continue;
    }
    // Without this, bytes "\x41" would be shown unchanged and read back as the single byte 'A';
    // written as "\x5Cx41", they unescape to '\' followed by "x41".
    if (bytes[i] == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'x') {
      AppendByteEscape('\\', out);
    } else {
      out.append(bytes.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string UnescapeStory(std::string_view shown) {
  std::string out;
  out.reserve(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Needs all four characters "\xHH"; a "\x" near the end or with a non-hex digit is kept as it
    // stands.
    if (shown[i] == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x') {
      const int high = HexValue(shown[i + 2]), low = HexValue(shown[i + 3]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 3;
        continue;
      }
    }
    out.push_back(shown[i]);
  }
  return out;
}

std::string StoryText(const JobStory& story) {
  std::string out =
      "== Job " + StoryEscape(story.name) + " (" + StoryEscape(story.dataPath) + ")\n";
  // The preview is already UTF-8 and is appended without StoryEscape.
  out += story.preview;
  // Ensures the control file's heading starts on its own line whatever the preview ends with.
  if (!out.empty() && out.back() != '\n') out += '\n';
  AppendFile("Control file", story.control, out);
  for (const StoryFile& qif : story.qifFiles) AppendFile("QIF file", qif, out);
  if (story.moreQifNames > 0)
    out += "[... " + Number(story.moreQifNames) + " more DI: lines name QIF files not read]\n";
  AppendLogs(story.logs, out);
  if (story.cancelled) out += "(stopped: the story is incomplete)\n";
  return out;
}

std::string StoryJson(const JobStory& story) {
  std::string out;
  {
    JsonObject o(out);
    o.Bytes("file", story.name);
    o.Bytes("path", story.dataPath);
    // Text, not Bytes: the preview is UTF-8 and carries no "\x" escapes of its own.
    o.Text("message", story.preview);
    o.Bytes("message_id", story.messageId);
    AppendJsonFile(story.control, o.Member("control"));
    std::string& qifs = o.Member("qif_files");
    qifs.push_back('[');
    for (std::size_t i = 0; i < story.qifFiles.size(); ++i) {
      if (i > 0) qifs.push_back(',');
      AppendJsonFile(story.qifFiles[i], qifs);
    }
    qifs.push_back(']');
    o.Number("more_qif_names", static_cast<std::int64_t>(story.moreQifNames));
    AppendJsonLogs(story.logs, o.Member("logs"));
    o.Flag("cancelled", story.cancelled);
  }
  // The inner block has ended, so the closing brace is already written before this newline.
  out.push_back('\n');
  return out;
}

}  // namespace sorvane::batch
