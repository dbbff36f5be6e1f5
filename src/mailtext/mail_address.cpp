#include "mailtext/mail_address.h"

#include "platform/ascii.h"

namespace sorvane::mailtext {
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

}  // namespace sorvane::mailtext

namespace sorvane::mailtext {

bool AddressReader::Next(std::string& address) {
  while (pos_ < value_.size()) {
    if (ReadPart(address)) return true;
  }
  address.clear();
  return false;
}

// Reads one part, through the ',' or ';' that ends it; true when it held
// an address.
bool AddressReader::ReadPart(std::string& address) {
  address.clear();
  bool quoted = false;
  bool literal = false;  // inside a domain literal [...]
  bool angled = false;   // the address was taken from <...>: the rest of
                         // the part is only read past
  int comments = 0;
  while (pos_ < value_.size()) {
    const char c = value_[pos_++];
    if ((quoted || comments > 0) && c == '\\') {
      if (comments == 0 && !angled) address.append(value_.substr(pos_ - 1, 2));
      if (pos_ < value_.size()) ++pos_;
      continue;
    }
    if (quoted) {
      if (!angled) address.push_back(c);
      if (c == '"') quoted = false;
      continue;
    }
    if (comments > 0) {
      if (c == '(') ++comments;
      if (c == ')') --comments;
      continue;
    }
    if (c == '(') {
      ++comments;
      continue;
    }
    if (c == ',' || (c == ';' && !literal)) break;
    if (angled) {
      if (c == '"') quoted = true;
      continue;
    }
    if (c == '<') {
      TakeAngleContent(address);
      angled = true;
      continue;
    }
    if (c == ':' && !literal) {  // a group's name ends
      address.clear();
      continue;
    }
    if (c == '[') literal = true;
    if (c == ']') literal = false;
    if (c == '"') quoted = true;
    address.push_back(c);
  }
  if (!angled) address = std::string(Trim(address));
  return !address.empty();
}

// The text after the '<' just read, up to '>' (passing commas: a source
// route) or, when no '>' follows, up to the next ','; reading goes on after
// the '>', or at that ','.
void AddressReader::TakeAngleContent(std::string& address) {
  std::size_t end = NextClose(pos_);
  std::size_t next = end + 1;
  if (end == std::string_view::npos) {
    end = value_.find(',', pos_);
    if (end == std::string_view::npos) end = value_.size();
    next = end;
  }
  address = std::string(Trim(value_.substr(pos_, end - pos_)));
  pos_ = next;
}

// The first '>' at or after `from`. Each search starts past the last one
// found, so all of them together read the value once.
std::size_t AddressReader::NextClose(std::size_t from) {
  const bool stale = !closeKnown_ || (close_ != std::string_view::npos && close_ < from);
  if (stale) close_ = value_.find('>', from);
  closeKnown_ = true;
  return close_;
}

std::vector<std::string> AddressesOf(std::string_view value) {
  std::vector<std::string> addresses;
  AddressReader reader(value);
  std::string address;
  while (reader.Next(address)) addresses.push_back(address);
  return addresses;
}

}  // namespace sorvane::mailtext
