/*
 * Turns grouped queue counts (batch::SummaryRow) into drawable text rows and a pixel layout.
 * FinishShape fills each row's texts. It shades each age bucket relative to the largest bucket of
 * the non-sum rows, or a sum row's own largest, and sets the bar to the row's total over the
 * largest total. ShapeLayout derives column edges from character widths and maps cells and mouse
 * points to rows and buckets. Pixel row 0 is the header. The label widths it measures come from
 * the texts FinishShape writes, so FinishShape runs first.
 */
#include "form/queue_shape.h"

#include <algorithm>

#include "scan/number_format.h"

namespace sorvane::form {

namespace {

constexpr int kColumns = static_cast<int>(ShapeColumn::kCount);

// Column widths in characters, but the first's (fitted to the labels).
constexpr int kBarChars = 10;
constexpr int kTotalChars = 8;
constexpr int kBucketChars = 7;
constexpr int kUnknownChars = 8;
constexpr int kBytesChars = 10;
constexpr int kOldestChars = 8;
constexpr int kDomainMinChars = 8;
constexpr int kDomainMaxChars = 40;

// The order follows ShapeColumn. The bar column has no header, and the first name is replaced by
// GroupHeader.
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
    // Only UTF-8 continuation bytes (10xxxxxx) are skipped, so "é" in two bytes counts as one.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// `count` over `largest` as 1..255, rounded up; 0 for no jobs.
std::uint8_t Shade(std::int64_t count, std::int64_t largest) {
  if (count <= 0 || largest <= 0) return 0;
  // This rounds up. For count 1 and largest 1000, (255 + 999) / 1000 = 1, so any nonzero bucket is
  // visible; for count 1000, the result is 255.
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
  // A row without an oldest age shows "-".
  row.oldest = c.oldest ? scan::FormatDuration(*c.oldest) : std::string("-");
}

// The first column's header: what the rows are grouped by.
std::string_view GroupHeader(const QueueShape& shape) {
  switch (shape.by) {
    case batch::GroupBy::kRecipientDomain:
      return shape.byServer ? "server / domain" : "domain";
    case batch::GroupBy::kSenderDomain:
      return shape.byServer ? "server / sender domain" : "sender domain";
    case batch::GroupBy::kSubject:
      return shape.byServer ? "server / subject" : "subject";
  }
  return {};
}

}  // namespace

std::string_view ShapeBucketName(std::size_t bucket) {
  if (bucket >= kShapeBuckets) return {};
  return kColumnNames[static_cast<int>(ShapeColumn::kFirstBucket) + static_cast<int>(bucket)];
}

void FinishShape(QueueShape& shape) {
  std::int64_t largestCell = 0;
  std::int64_t largestTotal = 0;
  for (ShapeRow& row : shape.rows) {
    FillTexts(row);
    // Sum rows are left out of the scale, so their larger counts do not wash out the shades and
    // bars of the other rows.
    if (IsSumRow(row.kind)) continue;
    largestCell = std::max(largestCell, LargestBucket(row.counts));
    largestTotal = std::max(largestTotal, row.counts.total);
  }
  for (ShapeRow& row : shape.rows) {
    const bool sum = IsSumRow(row.kind);
    const std::int64_t largest = sum ? LargestBucket(row.counts) : largestCell;
    for (std::size_t b = 0; b < kShapeBuckets; ++b) row.shades[b] = Shade(row.counts.ages[b], largest);
    row.bar = 0;
    // The bar is a fraction from 0 to 1; a total of 50 against a largest total of 200 gives 0.25.
    if (!sum && largestTotal > 0)
      row.bar = static_cast<double>(row.counts.total) / static_cast<double>(largestTotal);
  }
}

ShapeLayout::ShapeLayout(const QueueShape& shape, int charWidth, int rowHeight)
    : rows_(static_cast<int>(shape.rows.size())),
      rowHeight_(std::max(rowHeight, 1)),
      groupHeader_(GroupHeader(shape)) {
  // Zero or negative sizes are clamped to 1, so the columns and rows never collapse.
  charWidth = std::max(charWidth, 1);
  int domainChars = kDomainMinChars;
  // The label's width plus one character of gap, clamped between 8 and 40 characters.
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
  // Each edge is the previous edge plus that column's characters times charWidth.
  for (int c = 0; c < kColumns; ++c) edges_[c + 1] = edges_[c] + chars[c] * charWidth;
}

ShapeRect ShapeLayout::Cell(int row, ShapeColumn column) const {
  const int c = static_cast<int>(column);
  // The y position is offset by one row because row 0 of the pixels is the header.
  return {edges_[c], (row + 1) * rowHeight_, edges_[c + 1] - edges_[c], rowHeight_};
}

std::string_view ShapeLayout::ColumnName(ShapeColumn column) const {
  if (column == ShapeColumn::kDomain) return groupHeader_;
  const int c = static_cast<int>(column);
  return c >= 0 && c < kColumns ? kColumnNames[c] : std::string_view();
}

std::optional<ShapeHit> ShapeLayout::HitTest(int x, int y) const {
  // Points left of the table, in the header row, or past the last edge hit nothing.
  if (x < 0 || y < rowHeight_ || x >= Width()) return std::nullopt;
  const int row = y / rowHeight_ - 1;
  if (row >= rows_) return std::nullopt;
  // upper_bound finds the first edge greater than x. With edges 0, 80 and 160, x = 80 gives index
  // 2, so the column is 1.
  const int column = static_cast<int>(std::upper_bound(edges_.begin(), edges_.end(), x) - edges_.begin()) - 1;
  const int first = static_cast<int>(ShapeColumn::kFirstBucket);
  // Columns before the buckets hit the row with bucket -1; unknown, bytes and oldest hit nothing.
  if (column < first) return ShapeHit{row, -1};
  if (column < static_cast<int>(ShapeColumn::kUnknown)) return ShapeHit{row, column - first};
  return std::nullopt;
}

}  // namespace sorvane::form
