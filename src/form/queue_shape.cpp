#include "form/queue_shape.h"

#include <algorithm>
#include <cstdio>

#include "form/job_store.h"
#include "mailtext/mail_address.h"
#include "scan/number_format.h"

namespace sorvane::form {

namespace {

constexpr int kColumns = static_cast<int>(ShapeColumn::kCount);
constexpr std::int64_t kFirstBucketSeconds = 5 * 60;

// Column widths in characters, but the domain's (fitted to the labels).
constexpr int kBarChars = 10;
constexpr int kTotalChars = 8;
constexpr int kBucketChars = 7;
constexpr int kUnknownChars = 8;
constexpr int kBytesChars = 10;
constexpr int kOldestChars = 8;
constexpr int kDomainMinChars = 8;
constexpr int kDomainMaxChars = 40;

constexpr std::string_view kColumnNames[kColumns] = {
    "domain", "", "total", "5m", "10m", "20m", "40m", "80m", "160m", "320m", "640m",
    "1280m", "1280m+", "unknown", "bytes", "oldest"};

// Text drawn on one line: control characters as blanks.
std::string Drawable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

// Characters on screen, one per code point.
int CodePoints(std::string_view utf8) {
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

ShapeRowKind KindOf(std::size_t index, const batch::SummaryRow& row, std::size_t count) {
  if (index == 0) return ShapeRowKind::kTotal;
  if (index + 1 == count && row.domain == batch::kOtherDomains) return ShapeRowKind::kOther;
  if (row.domain == mailtext::kNoDomain) return ShapeRowKind::kNoDomain;
  return ShapeRowKind::kDomain;
}

// `count` over `largest` as 1..255, rounded up; 0 for no jobs.
std::uint8_t Shade(std::int64_t count, std::int64_t largest) {
  if (count <= 0 || largest <= 0) return 0;
  const std::int64_t scaled = (count * 255 + largest - 1) / largest;
  return static_cast<std::uint8_t>(std::min<std::int64_t>(scaled, 255));
}

std::int64_t LargestBucket(const batch::SummaryRow& row) {
  return *std::max_element(row.ages.begin(), row.ages.end());
}

void FillTexts(ShapeRow& row) {
  const batch::SummaryRow& c = row.counts;
  row.label = Drawable(c.domain);
  row.total = std::to_string(c.total);
  for (std::size_t b = 0; b < kShapeBuckets; ++b)
    row.buckets[b] = c.ages[b] == 0 ? std::string() : std::to_string(c.ages[b]);
  row.unknown = c.unknown == 0 ? std::string() : std::to_string(c.unknown);
  row.bytes = scan::FormatBytes(c.bytes);
  row.oldest = c.oldest ? scan::FormatDuration(*c.oldest) : std::string("-");
}

// The bucket's ages as find limits: age >= low and age < high, high absent
// for the last bucket.
std::string AgeLimits(std::size_t bucket) {
  const std::int64_t low = bucket == 0 ? 0 : kFirstBucketSeconds << (bucket - 1);
  const std::int64_t high = kFirstBucketSeconds << bucket;
  std::string text;
  if (low > 0) text += "older:" + std::to_string(low - 1) + "s";
  if (bucket + 1 < kShapeBuckets) {
    if (!text.empty()) text += ' ';
    text += "newer:" + std::to_string(high) + "s";
  }
  return text;
}

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string_view ShapeBucketName(std::size_t bucket) {
  if (bucket >= kShapeBuckets) return {};
  return kColumnNames[static_cast<int>(ShapeColumn::kFirstBucket) + static_cast<int>(bucket)];
}

QueueShape MakeQueueShape(std::vector<batch::SummaryRow> rows, batch::SummaryBy by,
                          std::int64_t now) {
  QueueShape shape;
  shape.by = by;
  shape.now = now;
  shape.rows.resize(rows.size());
  std::int64_t largestCell = 0;
  std::int64_t largestTotal = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ShapeRow& row = shape.rows[i];
    row.kind = KindOf(i, rows[i], rows.size());
    row.counts = std::move(rows[i]);
    FillTexts(row);
    if (row.kind == ShapeRowKind::kTotal) continue;
    largestCell = std::max(largestCell, LargestBucket(row.counts));
    largestTotal = std::max(largestTotal, row.counts.total);
  }
  for (ShapeRow& row : shape.rows) {
    const bool total = row.kind == ShapeRowKind::kTotal;
    const std::int64_t largest = total ? LargestBucket(row.counts) : largestCell;
    for (std::size_t b = 0; b < kShapeBuckets; ++b) row.shades[b] = Shade(row.counts.ages[b], largest);
    if (!total && largestTotal > 0)
      row.bar = static_cast<double>(row.counts.total) / static_cast<double>(largestTotal);
  }
  return shape;
}

QueueShape ShapeOfGrid(const grid::FlexGridModel& grid, const JobStore& jobs, batch::SummaryBy by,
                       std::int64_t now) {
  batch::QueueSummary summary(by, now);
  grid.ForEachRow([&](const std::vector<std::string>&, std::int64_t rowData, bool) {
    // A grid of no job keeps its placeholder row, which has none.
    if (const StoredJob* job = jobs.Find(rowData)) summary.Add(job->Listed());
  });
  return MakeQueueShape(summary.Rows(), by, now);
}

std::string QuoteDomain(std::string_view domain) {
  std::string out;
  for (char ch : domain) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsAsciiAlnum(c) || c >= 0x80) {
      out.push_back(ch);
    } else if (c > 0x20 && c < 0x7F && c != '"' && c != '\'') {
      out.push_back('\\');
      out.push_back(ch);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out.append(hex);
    }
  }
  return out;
}

std::optional<std::string> ShapeFindText(const QueueShape& shape, int row, int bucket) {
  if (row < 0 || static_cast<std::size_t>(row) >= shape.rows.size()) return std::nullopt;
  if (bucket < -1 || bucket >= static_cast<int>(kShapeBuckets)) return std::nullopt;
  const ShapeRow& r = shape.rows[static_cast<std::size_t>(row)];
  const std::string field = shape.by == batch::SummaryBy::kSender ? "from:" : "to:";
  std::string text;
  switch (r.kind) {
    case ShapeRowKind::kOther:
      return std::nullopt;
    case ShapeRowKind::kTotal:
      break;
    case ShapeRowKind::kNoDomain:
      text = field + "^[^@]*$";
      break;
    case ShapeRowKind::kDomain:
      text = field + "@" + QuoteDomain(r.counts.domain) + "(>|$|\\s|,)";
      break;
  }
  if (bucket < 0) return text;
  if (!text.empty()) text += ' ';
  return text + AgeLimits(static_cast<std::size_t>(bucket));
}

ShapeLayout::ShapeLayout(const QueueShape& shape, int charWidth, int rowHeight)
    : rows_(static_cast<int>(shape.rows.size())), rowHeight_(std::max(rowHeight, 1)) {
  charWidth = std::max(charWidth, 1);
  int domainChars = kDomainMinChars;
  for (const ShapeRow& row : shape.rows) domainChars = std::max(domainChars, CodePoints(row.label) + 1);
  domainChars = std::min(domainChars, kDomainMaxChars);
  int chars[kColumns];
  chars[static_cast<int>(ShapeColumn::kDomain)] = domainChars;
  chars[static_cast<int>(ShapeColumn::kBar)] = kBarChars;
  chars[static_cast<int>(ShapeColumn::kTotal)] = kTotalChars;
  for (std::size_t b = 0; b < kShapeBuckets; ++b)
    chars[static_cast<int>(ShapeColumn::kFirstBucket) + static_cast<int>(b)] = kBucketChars;
  chars[static_cast<int>(ShapeColumn::kUnknown)] = kUnknownChars;
  chars[static_cast<int>(ShapeColumn::kBytes)] = kBytesChars;
  chars[static_cast<int>(ShapeColumn::kOldest)] = kOldestChars;
  for (int c = 0; c < kColumns; ++c) edges_[c + 1] = edges_[c] + chars[c] * charWidth;
}

ShapeRect ShapeLayout::Cell(int row, ShapeColumn column) const {
  const int c = static_cast<int>(column);
  return {edges_[c], (row + 1) * rowHeight_, edges_[c + 1] - edges_[c], rowHeight_};
}

std::string_view ShapeLayout::ColumnName(ShapeColumn column) {
  const int c = static_cast<int>(column);
  return c >= 0 && c < kColumns ? kColumnNames[c] : std::string_view();
}

std::optional<ShapeHit> ShapeLayout::HitTest(int x, int y) const {
  if (x < 0 || y < rowHeight_ || x >= Width()) return std::nullopt;
  const int row = y / rowHeight_ - 1;
  if (row >= rows_) return std::nullopt;
  const int column = static_cast<int>(std::upper_bound(edges_.begin(), edges_.end(), x) - edges_.begin()) - 1;
  const int first = static_cast<int>(ShapeColumn::kFirstBucket);
  if (column < first) return ShapeHit{row, -1};
  if (column < static_cast<int>(ShapeColumn::kUnknown)) return ShapeHit{row, column - first};
  return std::nullopt;
}

}  // namespace sorvane::form
