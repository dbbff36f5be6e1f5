#include "platform/listing.h"

#include <algorithm>

#include "platform/ascii.h"

namespace sorvane::platform {

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one back-track point: the last "*" seen.
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsListableName(std::string_view name) {
  return name != "." && name != ".." && name.find('\\') == std::string_view::npos;
}

ListingPulse::ListingPulse(const KeepListing& keepGoing, std::chrono::nanoseconds interval)
    : keepGoing_(keepGoing),
      interval_(interval),
      next_(std::chrono::steady_clock::now() + interval) {}

bool ListingPulse::KeepGoing() {
  // The clock is read once per few entries: a listing hands out thousands
  // of entries per millisecond from the system's buffer.
  constexpr unsigned kEntriesPerClockRead = 32;
  if (!keepGoing_) return true;
  if (countdown_ > 0) {
    --countdown_;
    return true;
  }
  countdown_ = kEntriesPerClockRead;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return true;
  next_ = now + interval_;
  return keepGoing_();
}

bool EndListing(std::vector<DirEntry>& out, bool stopped) {
  if (stopped) {
    out.clear();
    return true;
  }
  SortInListingOrder(out);
  return true;
}

void SortInListingOrder(std::vector<DirEntry>& entries) {
  // Names that fold alike are ordered by their bytes, so that the order
  // never depends on the disk. std::string compares bytes as unsigned char.
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    const int c = CompareFolded(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
}

}  // namespace sorvane::platform
