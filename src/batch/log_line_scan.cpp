/*
 * Finds the lines of a stretch of a log that hold a needle as a whole word, ignoring ASCII case.
 * NeedleSet keeps the lower-cased needles, a table of possible first bytes in both cases, and one
 * Boyer-Moore-Horspool searcher per needle for the quick whole-block test. LowerAscii lower-cases
 * a block eight bytes at a time to feed that test. LineScan walks the stretch through a caller's
 * buffer, refilling it from a BlockReader, and splits lines at LF, CR or CRLF. It searches each
 * line's bytes once and reports a line with its first match when the line ends, and BytesAt lets a
 * block already in memory be scanned as if read from the file.
 */
#include "batch/log_line_scan.h"

#include <algorithm>
#include <cstring>

#include "batch/log_words.h"
#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// -1, the mark of a line start, is never a word byte.
bool IsWordByte(int c) { return c >= 0 && kWordByte[static_cast<unsigned char>(c)] != 0; }

// True when `data` at `at` holds `lower` (lower case), ASCII case ignored.
bool HoldsAt(const char* data, std::size_t at, const std::string& lower) {
  // The caller ensures the needle's bytes from `at` lie within `data`.
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (platform::AsciiLower(data[at + i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

NeedleSet::NeedleSet(const std::vector<std::string>& needles, std::size_t minBytes) {
  for (const std::string& needle : needles) {
    // Too-short needles and needles holding a line end are dropped; duplicates are detected after
    // lower-casing, so "Job1" and "JOB1" leave one needle.
    if (needle.size() < minBytes || needle.find_first_of("\r\n") != std::string::npos) continue;
    std::string lower = platform::AsciiLower(needle);
    if (std::find(needles_.begin(), needles_.end(), lower) != needles_.end()) continue;
    // Both cases of the first byte are marked because Find tests the raw bytes, not lowered ones.
    first_[static_cast<unsigned char>(lower[0])] = true;
    first_[static_cast<unsigned char>(platform::AsciiUpper(lower[0]))] = true;
    longest_ = std::max(longest_, lower.size());
    needles_.push_back(std::move(lower));
  }
  // After the last push: a searcher holds iterators into its needle.
  for (const std::string& needle : needles_) searchers_.emplace_back(needle.begin(), needle.end());
}

// `lowered` must already be lower case, like the needles; a hit may lie inside a longer word, so
// true only means a line may match.
bool NeedleSet::AnyIn(const char* lowered, std::size_t n) const {
  const std::string_view text(lowered, n);
  for (const Searcher& searcher : searchers_) {
    if (std::search(text.begin(), text.end(), searcher) != text.end()) return true;
  }
  return false;
}

void LowerAscii(const char* in, std::size_t n, char* out) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, in + i, 8);
    // The high bit of each byte from 'A' to 'Z', moved to 0x20: OR makes it lower case.
    const std::uint64_t low7 = x & ~kHigh;
    // Clearing each byte's high bit first keeps the additions from carrying into the next byte. A
    // sum's high bit then shows the byte is at least 'A' (first term) or above 'Z' (second term,
    // negated), and ~x drops bytes that had their high bit set. For 'G' (0x47), 0x47 + 0x3F = 0x86
    // sets it and 0x47 + 0x25 = 0x6C does not, so 'G' becomes 'g'.
    const std::uint64_t upper =
        (low7 + (0x80 - 'A') * kOnes) & ~(low7 + (0x7F - 'Z') * kOnes) & ~x & kHigh;
    x |= upper >> 2;
    std::memcpy(out + i, &x, 8);
  }
  // The last n % 8 bytes, one at a time.
  for (; i < n; ++i) out[i] = platform::AsciiLower(in[i]);
}

std::int64_t BytesAt::ReadAt(std::uint64_t offset, char* into, std::size_t n) {
  // Offsets before the copy, or at or past its end, read nothing, which a scan takes as the end of
  // the file.
  if (offset < offset_ || offset - offset_ >= n_) return 0;
  const std::size_t at = static_cast<std::size_t>(offset - offset_);
  const std::size_t got = std::min(n, n_ - at);
  std::memcpy(into, data_ + at, got);
  return static_cast<std::int64_t>(got);
}

std::size_t NeedleSet::Find(const char* data, std::size_t begin, std::size_t limit, std::size_t end,
                            int before, std::size_t& length) const {
  // Tries each start in order and, at each start, the needles in their kept order, so the earliest
  // start wins and, at one start, the first needle that fits.
  for (std::size_t s = begin; s < limit; ++s) {
    if (!first_[static_cast<unsigned char>(data[s])]) continue;
    const int prior = s == begin ? before : static_cast<unsigned char>(data[s - 1]);
    // A match must not follow a word byte; at `begin`, the caller's `before` stands for the byte
    // outside `data`.
    if (IsWordByte(prior)) continue;
    for (const std::string& needle : needles_) {
      if (s + needle.size() > end || !HoldsAt(data, s, needle)) continue;
      const std::size_t after = s + needle.size();
      // The byte at `end` is never looked at, so a match ending there counts as ending at the
      // line's end.
      if (after < end && IsWordByte(static_cast<unsigned char>(data[after]))) continue;
      length = needle.size();
      return s;
    }
  }
  // `limit` doubles as the no-match value.
  return limit;
}

namespace {

// The scan of one stretch: `buf` holds the file's bytes from `bufOff`.
class LineScan {
 public:
  // `range.skipLF` seeds pendingCR_, so an LF at the very start of the range is skipped as the
  // tail of a CRLF.
  LineScan(platform::BlockReader& reader, const LogRange& range, const NeedleSet& needles,
           std::vector<char>& buffer, const std::function<void(const LogLineMatch&)>& hit)
      : reader_(reader),
        needles_(needles),
        buf_(buffer),
        hit_(hit),
        to_(range.to),
        bufOff_(range.from),
        pos_(range.from),
        pendingCR_(range.skipLF) {
    line_.line = range.firstLine;
    line_.start = range.from;
    searchPos_ = range.from;
  }

  // Steps through buffered bytes; when they are used up, it stops at the stretch's end or on
  // cancel, or else refills.
  LogReadOutcome Run(const std::atomic<bool>* cancel, int& error) {
    for (;;) {
      if (pos_ == bufOff_ + n_) {
        if (pos_ >= to_) return LogReadOutcome::kDone;
        if (Cancelled(cancel)) return LogReadOutcome::kCancelled;
        if (!Refill(error)) return LogReadOutcome::kReadError;
        if (pos_ < bufOff_ + n_) continue;
        // The file ended before the stretch did: its last line ends here.
        to_ = pos_;
        Search(n_, n_);
        if (to_ > line_.start) EndLine(to_);
        return LogReadOutcome::kDone;
      }
      Step();
    }
  }

 private:
  // Moves the bytes still needed to the buffer's front and reads more.
  bool Refill(int& error) {
    // A matched line needs none of its older bytes. Otherwise the bytes from one before searchPos_
    // are kept so Before can read the byte that precedes the next search. Because Step searches up
    // to Longest() bytes short of the buffer end, at most Longest() + 1 bytes stay, and a buffer
    // of four times the longest needle leaves room to read.
    std::uint64_t keep = pos_;
    if (!matched_) keep = searchPos_ > line_.start ? searchPos_ - 1 : searchPos_;
    const std::size_t drop = static_cast<std::size_t>(keep - bufOff_);
    std::memmove(buf_.data(), buf_.data() + drop, n_ - drop);
    n_ -= drop;
    bufOff_ = keep;
    const std::uint64_t at = bufOff_ + n_;
    // Never reads past `to_`, so the buffer never holds bytes beyond the stretch.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buf_.size() - n_, to_ - at));
    const std::int64_t got = reader_.ReadAt(at, buf_.data() + n_, want);
    if (got < 0) {
      error = reader_.Error();
      return false;
    }
    n_ += static_cast<std::size_t>(got);
    return true;
  }

  std::size_t Index(std::uint64_t offset) const {
    return static_cast<std::size_t>(offset - bufOff_);
  }

  int Before() const {
    // -1 at a line start, as Find expects; otherwise the byte Refill kept just before
    // `searchPos_`.
    if (searchPos_ == line_.start) return -1;
    return static_cast<unsigned char>(buf_[Index(searchPos_) - 1]);
  }

  // Searches [searchPos_, limit) of the current line, whose known bytes end at `end`.
  void Search(std::size_t limit, std::size_t end) {
    // Only a line's first match is kept.
    if (matched_) return;
    const std::size_t begin = Index(searchPos_);
    if (begin >= limit) return;
    std::size_t length = 0;
    const std::size_t at = needles_.Find(buf_.data(), begin, limit, end, Before(), length);
    // Starts below `limit` count as searched, hit or not, so a later call with more bytes does not
    // try them again.
    searchPos_ = bufOff_ + limit;
    if (at == limit) return;
    matched_ = true;
    line_.match = bufOff_ + at;
    line_.matchLength = length;
  }

  void EndLine(std::uint64_t end) {
    line_.end = end;
    // Only lines with a match are reported, but every line, empty or not, advances the line
    // number.
    if (matched_) hit_(line_);
    matched_ = false;
    ++line_.line;
  }

  void StartLine(std::uint64_t at) { pos_ = searchPos_ = line_.start = at; }

  void Step() {
    const char* data = buf_.data();
    std::size_t i = Index(pos_);
    // A CR ended the previous line; an LF right after it belongs to that line end (CRLF) and is
    // not an empty line.
    if (pendingCR_) {
      pendingCR_ = false;
      if (data[i] == '\n') {
        StartLine(pos_ + 1);
        return;
      }
    }
    std::size_t e = i;
    while (e < n_ && data[e] != '\n' && data[e] != '\r') ++e;
    // The line ends inside the buffer: search all of it, report it, and note a CR so that a
    // following LF is skipped, even one at the start of the next buffer.
    if (e < n_) {
      Search(e, e);
      EndLine(bufOff_ + e);
      pendingCR_ = data[e] == '\r';
      StartLine(bufOff_ + e + 1);
      return;
    }
    if (bufOff_ + n_ >= to_) {  // the stretch ends inside this line
      Search(n_, n_);
      // An empty remainder is not a line.
      if (bufOff_ + n_ > line_.start) EndLine(bufOff_ + n_);
      pos_ = bufOff_ + n_;
      line_.start = pos_;
      return;
    }
    // The line goes on past the buffer: search where a match's next byte is known.
    const std::size_t longest = needles_.Longest();
    // With n_ of 262144 and a longest needle of 20 bytes, starts below 262124 are searched: any
    // match from there, and the byte after it, lies in the buffer.
    if (n_ > Index(searchPos_) + longest) Search(n_ - longest, n_);
    pos_ = bufOff_ + n_;
  }

  platform::BlockReader& reader_;
  const NeedleSet& needles_;
  std::vector<char>& buf_;
  const std::function<void(const LogLineMatch&)>& hit_;
  // The stretch's end, lowered to the file's end when the file is shorter.
  std::uint64_t to_;
  // The file offset of buf_[0].
  std::uint64_t bufOff_;
  // The bytes valid in buf_.
  std::size_t n_ = 0;
  // The file offset of the next byte Step looks at.
  std::uint64_t pos_;
  // Where the current line's next unsearched match start lies.
  std::uint64_t searchPos_ = 0;
  // The last line end seen was a CR.
  bool pendingCR_;
  bool matched_ = false;
  // The current line: its number, its start and, once matched, its first match.
  LogLineMatch line_;
};

}  // namespace

LogReadOutcome ScanLines(platform::BlockReader& reader, const LogRange& range,
                         const NeedleSet& needles, std::vector<char>& buffer,
                         const std::atomic<bool>* cancel,
                         const std::function<void(const LogLineMatch&)>& hit, int& error) {
  // An empty needle set or empty stretch reports nothing and reads nothing.
  if (needles.empty() || range.from >= range.to) return LogReadOutcome::kDone;
  LineScan scan(reader, range, needles, buffer, hit);
  return scan.Run(cancel, error);
}

}  // namespace sorvane::batch
