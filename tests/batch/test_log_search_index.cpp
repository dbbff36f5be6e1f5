// The block index of one log and the line scan, over bytes in memory: the
// lines they find must be those a plain reading of the whole text finds,
// however the text grew between searches and wherever its pieces are cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "batch/log_file_index.h"
#include "batch/log_line_scan.h"
#include "batch/log_words.h"
#include "platform/ascii.h"

namespace {

namespace b = sorvane::batch;

// The first `visible` bytes of `text`, read at any offset.
class MemoryReader : public sorvane::platform::BlockReader {
 public:
  explicit MemoryReader(const std::string& text) : text_(text) {}
  std::int64_t ReadAt(std::uint64_t offset, char* into, std::size_t n) override {
    if (offset >= visible) return 0;
    const std::size_t got = std::min<std::size_t>(n, visible - offset);
    std::memcpy(into, text_.data() + offset, got);
    bytesRead += got;
    return static_cast<std::int64_t>(got);
  }
  std::size_t visible = 0;
  std::size_t bytesRead = 0;

 private:
  const std::string& text_;
};

struct Found {
  std::uint64_t line, start, end, match;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
  *os << "line " << f.line << " [" << f.start << "," << f.end << ") at " << f.match;
}

bool WordByte(char c) { return b::kWordByte[static_cast<unsigned char>(c)] != 0; }

// The matching lines of `text` read plainly: split at LF, CR LF and CR,
// every needle tried at every place.
std::vector<Found> Plainly(const std::string& text, const std::vector<std::string>& needles) {
  std::vector<Found> out;
  const std::string lower = sorvane::platform::AsciiLower(text);
  std::size_t start = 0;
  std::uint64_t line = 1;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::size_t best = end;
    for (const std::string& n : needles) {
      const std::string ln = sorvane::platform::AsciiLower(n);
      for (std::size_t at = start; at + ln.size() <= end; ++at) {
        if (lower.compare(at, ln.size(), ln) != 0) continue;
        if (at > start && WordByte(text[at - 1])) continue;
        if (at + ln.size() < end && WordByte(text[at + ln.size()])) continue;
        best = std::min(best, at);
        break;
      }
    }
    if (best < end) out.push_back({line, start, end, best});
    ++line;
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start - 1] == '\r' && text[start] == '\n') {
      ++start;
    } else if (start < text.size() && text[start] == '\n' &&
               (start == 0 || text[start - 1] != '\r')) {
      ++start;
    }
  }
  return out;
}

// What a search finds through the index, bringing it up to `visible`
// bytes, with every piece read through a buffer of `bufferBytes`.
std::vector<Found> Indexed(b::LogFileIndex& index, MemoryReader& reader,
                           const std::vector<std::string>& needles, std::size_t bufferBytes) {
  std::vector<char> buffer(bufferBytes);
  int error = 0;
  EXPECT_EQ(index.Extend(reader, {}, reader.visible, buffer, nullptr, error),
            b::LogReadOutcome::kDone);
  const b::NeedleSet set(needles, 4);
  std::vector<std::vector<std::uint64_t>> words;
  for (const std::string& n : set.Needles()) words.push_back(b::NeedleWords(n));
  std::vector<b::LogRange> ranges = index.Candidates(words);
  ranges.insert(ranges.begin(), index.Tail(reader.visible));
  std::vector<Found> out;
  for (const b::LogRange& r : ranges) {
    std::vector<Found> part;
    EXPECT_EQ(b::ScanLines(
                  reader, r, set, buffer, nullptr,
                  [&](const b::LogLineMatch& m) {
                    part.push_back({m.line, m.start, m.end, m.match});
                  },
                  error),
              b::LogReadOutcome::kDone);
    out.insert(out.begin(), part.begin(), part.end());
  }
  std::sort(out.begin(), out.end(), [](const Found& x, const Found& y) { return x.line < y.line; });
  return out;
}

// A log of `lines` lines with every kind of line end, needles and near misses.
std::string Mixed(int lines, unsigned seed) {
  std::mt19937 random(seed);
  const char* ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\r\n"};
  // Words longer than an indexed word, and one just short of that limit.
  const std::string longWord(300, 'q'), longNeedle = "MO" + std::string(198, 'w');
  const std::string words[] = {"MO0A1B2",  "mo0a1b2c", "xMO0A1B2",         "(Mo0a1B2)",
                               "job",      "queued",   "user@example.com", "12:00:00",
                               "\x01\xff", " ",        longWord,           longNeedle};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int count = static_cast<int>(random() % 12);
    for (int w = 0; w < count; ++w) {
      const unsigned pick = random() % 40;
      text += words[pick < 38 ? pick % 10 : pick - 28];
      text += random() % 3 == 0 ? "" : " ";
    }
    text += ends[random() % 5];
  }
  return text;
}

const std::vector<std::string> kNeedles = {"MO0A1B2", "example.com", "MO" + std::string(198, 'W')};

TEST(LogFileIndex, EveryCutOfASmallLogFindsWhatAPlainReadingFinds) {
  const std::string text = Mixed(120, 1) + "MO0A1B2 at the end";
  const std::vector<Found> plain = Plainly(text, kNeedles);
  ASSERT_GT(plain.size(), 10u);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    b::LogFileIndex index;
    MemoryReader reader(text);
    reader.visible = cut;
    Indexed(index, reader, kNeedles, 64);
    reader.visible = text.size();
    const std::vector<Found> found = Indexed(index, reader, kNeedles, 64);
    ASSERT_EQ(found.size(), plain.size()) << "cut at " << cut;
    for (std::size_t i = 0; i < found.size(); ++i)
      ASSERT_EQ(found[i], plain[i]) << "cut at " << cut << " of " << text.size();
  }
}

TEST(LogFileIndex, GrowingAcrossManyBlocksFindsWhatAPlainReadingFinds) {
  const std::string text = Mixed(40000, 2);
  ASSERT_GT(text.size(), 6 * b::kLogBlockBytes);
  const std::vector<Found> plain = Plainly(text, kNeedles);
  b::LogFileIndex index;
  MemoryReader reader(text);
  std::mt19937 random(3);
  while (reader.visible < text.size()) {
    reader.visible = std::min(text.size(), reader.visible + random() % 40000);
    Indexed(index, reader, kNeedles, 4096 + random() % 5000);
  }
  EXPECT_EQ(Indexed(index, reader, kNeedles, 1 << 20), plain);
}

TEST(LogFileIndex, ABlockWithoutTheNeedlesWordsIsNoCandidate) {
  std::string text;
  for (int i = 0; text.size() < 10 * b::kLogBlockBytes; ++i) {
    text += "14 Dec 2026 06:28:30 job MO" + std::to_string(100000 + i) + " from user" +
            std::to_string(i % 500) + "@example.com to postmaster, delivered\r\n";
  }
  b::LogFileIndex index;
  MemoryReader reader(text);
  reader.visible = text.size();
  std::vector<char> buffer(1 << 16);
  int error = 0;
  index.Extend(reader, {}, text.size(), buffer, nullptr, error);
  // Once, but for the words a read cut, read again whole.
  EXPECT_LT(reader.bytesRead, text.size() + text.size() / 100);
  // The block that holds it, and few others (a Bloom filter errs only by yes).
  const auto candidates = index.Candidates({b::NeedleWords("MO100500")});
  const std::size_t at = text.find("MO100500");
  EXPECT_EQ(std::count_if(candidates.begin(), candidates.end(),
                          [&](const b::LogRange& r) { return r.from <= at && at < r.to; }),
            1);
  EXPECT_LE(candidates.size(), 2u);
  EXPECT_LE(index.Candidates({b::NeedleWords("MO9Z9Z9")}).size(), 1u);
  // A needle without an indexed word can be anywhere: every block, newest
  // first, together the whole text.
  const auto all = index.Candidates({{}});
  ASSERT_GE(all.size(), 10u);
  EXPECT_EQ(all.front().to, text.size());
  EXPECT_EQ(all.back().from, 0u);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i].to, all[i - 1].from);
}

TEST(LogFileIndex, StaleWhenShrunkReplacedOrStartChanged) {
  std::string text = "head line\nsecond\n";
  b::LogFileIndex index;
  MemoryReader reader(text);
  reader.visible = text.size();
  std::vector<char> buffer(64);
  int error = 0;
  const sorvane::platform::FileIdentity one{1, 7, true}, other{1, 8, true};
  index.Extend(reader, one, text.size(), buffer, nullptr, error);
  EXPECT_FALSE(index.Stale(one, text.size(), reader));
  EXPECT_FALSE(index.Stale(one, text.size() + 5, reader));
  EXPECT_TRUE(index.Stale(other, text.size(), reader));
  EXPECT_TRUE(index.Stale(one, text.size() - 1, reader));
  text[2] = 'X';
  EXPECT_TRUE(index.Stale(one, text.size(), reader));
}

}  // namespace
