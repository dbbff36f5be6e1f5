/*
 * Reads what MIME header fields say about an entity. SplitHeaderField cuts an unfolded line into
 * name and value. TakeMimeField stores the facts from Content-Type, Content-Transfer-Encoding and
 * Content-Disposition in a MimeEntity. MimeParameter scans the ';'-separated parameters left to
 * right, reads each value with ParameterText, and decodes starred values with ExtendedValue.
 */
#include "mailtext/mime_header.h"

#include <cstddef>
#include <utility>

#include "mailtext/charsets.h"
#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"
#include "mailtext/transfer_decoding.h"
#include "platform/ascii.h"

namespace sorvane::mailtext {

namespace {

using platform::AsciiLower;
using platform::EqualsIgnoringCase;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// An RFC 2231 value, "charset'language'percent-escaped bytes", as UTF-8.
std::string ExtendedValue(const std::string& text) {
  const std::size_t q1 = text.find('\'');
  const std::size_t q2 = q1 == std::string::npos ? q1 : text.find('\'', q1 + 1);
  // Both quotes are needed. Text with fewer, such as "utf-8'x", is returned as written.
  if (q2 == std::string::npos) return text;
  const std::string bytes = DecodePercent(std::string_view(text).substr(q2 + 1));
  std::string decoded;
  // The charset is the text before the first quote, and the language between the quotes is
  // ignored.
  const Charset* charset = FindCharset(std::string_view(text).substr(0, q1));
  if (charset != nullptr) {
    AppendCharsetUtf8(*charset, bytes, decoded);
  } else {
    AppendJobTextUtf8(bytes, decoded);
  }
  return decoded;
}

// The parameter value that starts at value[j]: quoted or bare. `j` ends
// at the ';' after it or at the end.
std::string ParameterText(std::string_view value, std::size_t& j) {
  while (j < value.size() && IsBlank(value[j])) ++j;
  std::string text;
  if (j < value.size() && value[j] == '"') {
    for (++j; j < value.size() && value[j] != '"'; ++j) {
      // A backslash makes the next character literal, so a\"b yields a"b. A lone backslash at the
      // very end is kept.
      if (value[j] == '\\' && j + 1 < value.size()) ++j;
      text.push_back(value[j]);
    }
    while (j < value.size() && value[j] != ';') ++j;
    return text;
  }
  const std::size_t start = j;
  while (j < value.size() && value[j] != ';') ++j;
  return std::string(Trim(value.substr(start, j - start)));
}

}  // namespace

std::string MimeParameter(std::string_view value, std::string_view name) {
  // The text before the first ';' is the type itself, never a parameter.
  std::size_t i = value.find(';');
  while (i != std::string_view::npos && i < value.size()) {
    ++i;  // past ';'
    std::size_t eq = i;
    while (eq < value.size() && value[eq] != '=' && value[eq] != ';') ++eq;
    const std::string_view key = Trim(value.substr(i, eq - i));
    // A segment with no '=' holds no parameter, so the scan moves on to its ';'.
    if (eq >= value.size() || value[eq] == ';') {
      i = eq;
      continue;
    }
    std::size_t j = eq + 1;
    std::string text = ParameterText(value, j);
    // The first parameter whose key matches wins, whether plain or starred.
    if (EqualsIgnoringCase(key, name)) return text;
    // Only the key name plus '*' matches, so "filename*" counts for "filename" but "filename*0"
    // does not.
    if (key.size() == name.size() + 1 && key.back() == '*' &&
        EqualsIgnoringCase(key.substr(0, name.size()), name))
      return ExtendedValue(text);
    i = j;
  }
  return {};
}

void TakeMimeField(std::string_view name, std::string_view value, MimeEntity& entity) {
  if (EqualsIgnoringCase(name, "Content-Type")) {
    entity.type = AsciiLower(Trim(value.substr(0, value.find(';'))));
    entity.charset = MimeParameter(value, "charset");
    entity.boundary = MimeParameter(value, "boundary");
    // This runs only while no name is set, so an earlier disposition filename is not overwritten.
    if (entity.name.empty()) entity.name = DecodedHeader(MimeParameter(value, "name"));
  } else if (EqualsIgnoringCase(name, "Content-Transfer-Encoding")) {
    entity.encoding = AsciiLower(Trim(value));
  } else if (EqualsIgnoringCase(name, "Content-Disposition")) {
    entity.attachment = EqualsIgnoringCase(Trim(value.substr(0, value.find(';'))), "attachment");
    std::string file = DecodedHeader(MimeParameter(value, "filename"));
    if (!file.empty()) entity.name = std::move(file);
  }
}

bool SplitHeaderField(std::string_view line, std::string_view& name, std::string_view& value) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  name = line.substr(0, colon);
  value = Trim(line.substr(colon + 1));
  return true;
}

}  // namespace sorvane::mailtext
