// The address a header names first and its domain, for grouping jobs by
// sender or recipient. Header values are bytes as read from the files;
// nothing here needs them to be valid text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::mailtext {

// The first address of a header value such as "To: " holds: the value is
// cut at the first ',' that lies outside a quoted string ("..."), a comment
// ((...)) and angle brackets; of that first part, the text inside the first
// <...> outside quotes and comments (up to the next ',' when '>' is
// missing), else the whole part without its comments. Blanks around it are
// dropped.
//   "Doe, John" <jd@a.example>, x@b.example   ->  jd@a.example
//   jd@a.example (Doe, John), x@b.example     ->  jd@a.example
std::string FirstAddress(std::string_view value);

// The domain of the first address: what follows its last '@', blanks
// dropped, ASCII letters in lower case; "(none)" when there is no '@' or
// nothing follows it.
std::string DomainOf(std::string_view value);

inline constexpr char kNoDomain[] = "(none)";

// Reads every address of a header value in order, one at a time, by the
// rules of FirstAddress applied to each part: the value is cut at each ','
// outside quoted strings, comments and angle brackets (and at the ';' that
// ends a group); of each part, the text inside its first <...> (up to the
// next ',' when no '>' follows), else the part without its comments. The
// name of a group, up to its ':', is dropped ("undisclosed-recipients:;"
// holds no address), and a ':' inside a domain literal ([IPv6:...]) is
// kept. Blanks around an address are dropped; an empty part gives none.
//   "Doe, John" <jd@a.example>, x@b.example (X)  ->  jd@a.example, x@b.example
// Linear in the value over all calls, no recursion. `value` must outlive
// the reader.
class AddressReader {
 public:
  explicit AddressReader(std::string_view value) : value_(value) {}

  // The next address into `address` (replaced), true; false, with
  // `address` empty, when no address is left.
  bool Next(std::string& address);

 private:
  bool ReadPart(std::string& address);
  void TakeAngleContent(std::string& address);
  std::size_t NextClose(std::size_t from);

  std::string_view value_;
  std::size_t pos_ = 0;
  std::size_t close_ = 0;       // a '>' at or after every position asked so
  bool closeKnown_ = false;     // far, or npos: searched once, not per '<'
};

// Every address of `value` as AddressReader reads them.
std::vector<std::string> AddressesOf(std::string_view value);

}  // namespace sorvane::mailtext
