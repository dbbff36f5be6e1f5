/*
 * Splits INI text into sections and key lines, and reads a size-bounded INI file without parsing
 * it. ParseIni strips a byte-order mark, cuts the text at CR LF, LF or CR, and hands each line in
 * order to a Splitter. The Splitter appends to the IniText it was given and keeps a line count and
 * a dropping flag across lines, so lines must reach it in order.
 */
#include "platform/ini_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace sorvane::platform {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// One line after another into `out`; `dropping` while the lines belong to
// a header that was a fault.
class Splitter {
 public:
  Splitter(const IniRules& rules, IniText& out) : rules_(rules), out_(out) {}

  void Line(std::string_view raw) {
    ++number_;
    // Measured before trimming, so blanks count toward the limit, and a too-long line is a fault
    // even under a dropped header.
    if (raw.size() > rules_.maxLineBytes)
      return Fault("line longer than " + std::to_string(rules_.maxLineBytes) +
                   " bytes; line ignored");
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '#' && rules_.hashComments) return;
    if (line.front() == '[') return Header(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return Fault("expected \"key = value\" or \"[section]\", found " + Quoted(line) +
                   "; line ignored");
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) return Fault("no key before \"=\"; line ignored");
    // A malformed line under a dropped header is still reported; only good key lines there are
    // dropped without a fault.
    if (dropping_) return;
    if (out_.sections.empty()) out_.sections.push_back({});
    out_.sections.back().lines.push_back(
        {number_, std::string(key), std::string(Trim(line.substr(equals + 1)))});
  }

 private:
  void Header(std::string_view line) {
    // "[" alone fails because its last character is "[", while "[]" passes and opens a section
    // named "" that carries its header line.
    dropping_ = line.back() != ']' || line.size() < 2;
    if (dropping_)
      return Fault("section header " + Quoted(line) +
                   " has no closing \"]\"; it and its lines are ignored");
    out_.sections.push_back({std::string(Trim(line.substr(1, line.size() - 2))), number_, {}});
  }

  void Fault(std::string what) { out_.faults.push_back({number_, std::move(what)}); }

  const IniRules& rules_;
  IniText& out_;
  int number_ = 0;
  bool dropping_ = false;
};

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

IniText ParseIni(std::string_view text, const IniRules& rules) {
  IniText out;
  // Only one byte-order mark is skipped, and only at the very start.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Splitter splitter(rules, out);
  // Text that ends in a line break yields no empty last line, because the loop stops once nothing
  // is left.
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      splitter.Line(text);
      break;
    }
    splitter.Line(text.substr(0, end));
    // CR followed by LF is one ending, and a lone CR or LF is one too. So "a\r\r\nb" gives the
    // lines "a", "" and "b".
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return out;
}

IniFileText ReadIniFile(const std::string& nativePath, std::size_t maxBytes) {
  IniFileText out;
  const std::filesystem::path file = PathFromUtf8(nativePath);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // Only a path that is not there gives kMissing; every early return below leaves kRefused.
  if (status.type() == std::filesystem::file_type::not_found) return out;
  out.state = IniFileText::State::kRefused;
  if (ec) {
    out.why = "cannot be read (" + ec.message() + ")";
    return out;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    out.why = "is no regular file";
    return out;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.why = "cannot be opened";
    return out;
  }
  // One byte past the limit tells a file that is too long without reading it all.
  std::string text(maxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    out.why = "cannot be read";
    return out;
  }
  // A short file sets failbit and eofbit but not badbit; gcount then tells how many bytes arrived.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > maxBytes) {
    out.why = "is larger than " + std::to_string(maxBytes) + " bytes";
    return out;
  }
  out.state = IniFileText::State::kRead;
  out.text = std::move(text);
  return out;
}

}  // namespace sorvane::platform
