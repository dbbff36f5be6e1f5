#include "platform/listing.h"

#include <algorithm>
#include <cstdint>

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

namespace {

// A name's place in the listing order: its first eight upper-cased bytes as
// one number (big-endian, zero-padded: no name holds a zero byte), which
// settles most comparisons, and where the whole upper-cased name lies in
// one shared buffer.
struct SortKey {
  std::uint64_t head;
  std::size_t at;
  std::size_t size;
  std::size_t index;
};

std::uint64_t HeadOf(std::string_view folded) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const auto b = i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u;
    head = (head << 8) | b;
  }
  return head;
}

}  // namespace

void SortInListingOrder(std::vector<DirEntry>& entries) {
  // Each name is upper-cased once, not at every comparison.
  std::size_t total = 0;
  for (const DirEntry& e : entries) total += e.name.size();
  std::string folded;
  folded.reserve(total);
  std::vector<SortKey> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = folded.size();
    for (const char c : entries[i].name) folded.push_back(AsciiUpper(c));
    const std::size_t size = folded.size() - at;
    keys.push_back({HeadOf(std::string_view(folded).substr(at, size)), at, size, i});
  }
  // Names that fold alike are ordered by their bytes, so that the order
  // never depends on the disk. std::string_view compares bytes as unsigned
  // char.
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.head != b.head) return a.head < b.head;
    const std::string_view fa(folded.data() + a.at, a.size);
    const std::string_view fb(folded.data() + b.at, b.size);
    if (const int c = fa.compare(fb); c != 0) return c < 0;
    return entries[a.index].name < entries[b.index].name;
  });
  std::vector<DirEntry> sorted;
  sorted.reserve(entries.size());
  for (const SortKey& k : keys) sorted.push_back(std::move(entries[k.index]));
  entries.swap(sorted);
}

}  // namespace sorvane::platform
