#include "scan/mail_address.h"

#include "platform/ascii.h"

namespace sorvane::scan {
namespace {

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The text inside an angle bracket opened just before `from`: up to '>',
// which may pass commas (a source route), or to the next ',' when the
// bracket is never closed.
std::string_view AngleContent(std::string_view value, std::size_t from) {
  std::size_t close = value.find('>', from);
  if (close == std::string_view::npos) close = value.find(',', from);
  return value.substr(from, close == std::string_view::npos ? close : close - from);
}

}  // namespace

std::string FirstAddress(std::string_view value) {
  std::string plain;  // the first part outside comments
  bool quoted = false;
  int comments = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if ((quoted || comments > 0) && c == '\\') {
      if (comments == 0) plain.append(value.substr(i, 2));
      ++i;
      continue;
    }
    if (quoted) {
      plain.push_back(c);
      if (c == '"') quoted = false;
      continue;
    }
    if (comments > 0) {
      if (c == '(') ++comments;
      if (c == ')') --comments;
      continue;
    }
    if (c == '(') ++comments;
    else if (c == '<') return std::string(Trim(AngleContent(value, i + 1)));
    else if (c == ',') break;
    else {
      if (c == '"') quoted = true;
      plain.push_back(c);
    }
  }
  return std::string(Trim(plain));
}

std::string DomainOf(std::string_view value) {
  const std::string address = FirstAddress(value);
  const std::size_t at = address.rfind('@');
  if (at == std::string::npos) return kNoDomain;
  const std::string_view domain = Trim(std::string_view(address).substr(at + 1));
  if (domain.empty()) return kNoDomain;
  return platform::AsciiLower(domain);
}

}  // namespace sorvane::scan
