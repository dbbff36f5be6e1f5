// The queue's shape as the window shows it: the rows of a queue summary
// (batch/queue_summary.h) with everything the pane draws already worked
// out, so that both windows draw the same texts, shades, bars and places,
// and a click lands on the same cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/queue_summary.h"
#include "grid/flex_grid_model.h"

namespace sorvane::form {

class JobStore;

inline constexpr std::size_t kShapeBuckets = batch::kAgeBucketCount;

// "5m" .. "1280m+": the header of each age bucket.
std::string_view ShapeBucketName(std::size_t bucket);

enum class ShapeRowKind {
  kTotal,     // every job
  kDomain,    // the jobs of one domain
  kNoDomain,  // the jobs whose address has no domain: "(none)"
  kOther,     // the domains past the top ones, together
};

struct ShapeRow {
  ShapeRowKind kind = ShapeRowKind::kDomain;
  batch::SummaryRow counts;  // as the summary made it
  // What is drawn. `label` is the domain (or row name) with control
  // characters as blanks; a bucket of no jobs is blank; bytes as
  // FormatBytes, the oldest age as FormatDuration ("-" when unknown).
  std::string label;
  std::string total;
  std::array<std::string, kShapeBuckets> buckets;
  std::string unknown;
  std::string bytes;
  std::string oldest;
  // Fill of each bucket cell, 0 (none) to 255 (darkest): the cell's count
  // over the largest bucket cell of the domain rows (TOTAL: of its own
  // row), rounded up, so that a cell of one job is never blank; 0 for 0.
  std::array<std::uint8_t, kShapeBuckets> shades{};
  // The row's total over the largest total of the domain rows, 0..1; 0 for
  // the TOTAL row, which draws no bar.
  double bar = 0;
};

struct QueueShape {
  batch::SummaryBy by = batch::SummaryBy::kRecipient;
  std::int64_t now = 0;        // seconds since 1970 UTC the ages are taken at
  std::vector<ShapeRow> rows;  // TOTAL first, then the domains, "(other)" last
};

// The shape of summary rows as QueueSummary::Rows returns them (the first
// one is the TOTAL).
QueueShape MakeQueueShape(std::vector<batch::SummaryRow> rows, batch::SummaryBy by,
                          std::int64_t now);

// The shape of the jobs of every row of `grid`, shown or hidden, as `jobs`
// keeps them (rows of no job, such as the placeholder, left out); ages at
// `now`.
QueueShape ShapeOfGrid(const grid::FlexGridModel& grid, const JobStore& jobs, batch::SummaryBy by,
                       std::int64_t now);

// The find text that shows the jobs of one cell: row `row` of shape.rows,
// in age bucket `bucket` (-1: the whole row). "" for TOTAL as a whole
// (every job); nullopt when the cell has no such text: "(other)", a row or
// bucket out of range. A domain is matched as "@domain" followed by the
// end of an address on the To field (From when by sender); a job whose
// first address is elsewhere but which names the domain further on is
// found as well, so the count the find shows can exceed the cell's.
// "(none)" is the jobs whose field holds no '@'. A bucket adds its age
// range as older:/newer: limits in seconds.
std::optional<std::string> ShapeFindText(const QueueShape& shape, int row, int bucket);

// The domain as an RE2 pattern matching exactly its text: letters,
// digits and bytes of UTF-8 sequences as they are, ASCII punctuation after
// a backslash, anything else (blanks, quotes, control bytes) as \xHH, so
// that the pattern holds no blank and no quote.
std::string QuoteDomain(std::string_view domain);

// Where the pane draws: a header line of column names, then one line per
// row. Columns left to right: domain, bar, total, the ten buckets, unknown,
// bytes, oldest; widths in characters times `charWidth`.
enum class ShapeColumn : int {
  kDomain,
  kBar,
  kTotal,
  kFirstBucket,
  kUnknown = kFirstBucket + static_cast<int>(kShapeBuckets),
  kBytes,
  kOldest,
  kCount,
};

struct ShapeRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// A click's cell: `row` of QueueShape::rows, `bucket` 0..9, or -1 for the
// row as a whole (domain, bar or total).
struct ShapeHit {
  int row = 0;
  int bucket = -1;
  bool operator==(const ShapeHit&) const = default;
};

class ShapeLayout {
 public:
  // `charWidth` and `rowHeight` in pixels (at least 1 each). The domain
  // column fits the longest label, within 8 and 40 characters.
  ShapeLayout(const QueueShape& shape, int charWidth, int rowHeight);

  int Width() const { return edges_.back(); }
  int Height() const { return (rows_ + 1) * rowHeight_; }
  int RowHeight() const { return rowHeight_; }
  // The header's cell of `column` for `row` -1, else row `row`'s cell.
  ShapeRect Cell(int row, ShapeColumn column) const;
  // The column's header text ("domain", "5m", ...).
  static std::string_view ColumnName(ShapeColumn column);
  // The cell at (x, y) in the pane's content: nullopt on the header, below
  // the last row, left or right of the columns, and on the unknown, bytes
  // and oldest columns.
  std::optional<ShapeHit> HitTest(int x, int y) const;

 private:
  int rows_ = 0;
  int rowHeight_ = 1;
  std::array<int, static_cast<int>(ShapeColumn::kCount) + 1> edges_{};
};

}  // namespace sorvane::form
