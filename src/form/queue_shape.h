// The queue's shape as the window shows it: the rows of a queue summary
// (batch/queue_summary.h) with everything the pane draws already worked
// out, so that both windows draw the same texts, shades, bars and places,
// and a click lands on the same cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/job_group.h"
#include "batch/queue_summary.h"
#include "grid/flex_grid_model.h"

namespace sorvane::form {

class JobStore;

inline constexpr std::size_t kShapeBuckets = batch::kAgeBucketCount;

// "5m" .. "1280m+": the header of each age bucket.
std::string_view ShapeBucketName(std::size_t bucket);

enum class ShapeRowKind {
  kTotal,     // every job
  kServer,    // the jobs of one server, when several are listed
  kDomain,    // the jobs of one group: a domain, or a subject
  kNoDomain,  // the group of no domain, or of an empty subject: "(none)"
  kOther,     // the groups past the top ones, together
};

// True for the rows that sum others (TOTAL, a server): drawn in grey,
// shaded over their own largest cell, no bar.
inline bool IsSumRow(ShapeRowKind kind) {
  return kind == ShapeRowKind::kTotal || kind == ShapeRowKind::kServer;
}

struct ShapeRow {
  ShapeRowKind kind = ShapeRowKind::kDomain;
  batch::SummaryRow counts;  // counts.domain: the label's text as made
  // The group's text (batch::GroupOf) and its server's (ServerGroupOf, ""
  // unless grouped by server): what the row's find text names.
  std::string group;
  std::string server;
  // What is drawn. `label` is the group (or row name) with control
  // characters as blanks, a group under its server indented by two blanks;
  // a bucket of no jobs is blank; bytes as FormatBytes, the oldest age as
  // FormatDuration ("-" when unknown).
  std::string label;
  std::string total;
  std::array<std::string, kShapeBuckets> buckets;
  std::string unknown;
  std::string bytes;
  std::string oldest;
  // Fill of each bucket cell, 0 (none) to 255 (darkest): the cell's count
  // over the largest bucket cell of the group rows (a sum row: of its own
  // row), rounded up, so that a cell of one job is never blank; 0 for 0.
  std::array<std::uint8_t, kShapeBuckets> shades{};
  // The row's total over the largest total of the group rows, 0..1; 0 for
  // the sum rows, which draw no bar.
  double bar = 0;
};

struct QueueShape {
  batch::GroupBy by = batch::GroupBy::kRecipientDomain;
  bool byServer = false;       // rows of each server, then its groups
  std::int64_t now = 0;        // seconds since 1970 UTC the ages are taken at
  std::vector<ShapeRow> rows;  // see ShapeOfJobs
};

// The shape of `jobs` grouped by `by` (batch/job_group.h), ages at `now`.
// Rows: TOTAL; then the groups, by total, largest first, ties by the
// group's text in byte order, at most `top` of them and "(other)" over the
// rest. When any job has a server, by server instead: for each server in
// the order of its text, its row, then its groups as above under it.
QueueShape ShapeOfJobs(std::span<const batch::ListedJob> jobs, batch::GroupBy by,
                       std::int64_t now, std::size_t top = batch::kDefaultTop);

// The shape of the jobs of every row of `grid`, shown or hidden, as `jobs`
// keeps them (rows of no job, such as the placeholder, left out): each job
// as read (StoredJob::Listed); ages at `now`.
QueueShape ShapeOfGrid(const grid::FlexGridModel& grid, const JobStore& jobs, batch::GroupBy by,
                       std::int64_t now);
// The same by recipient or sender domain.
QueueShape ShapeOfGrid(const grid::FlexGridModel& grid, const JobStore& jobs, batch::SummaryBy by,
                       std::int64_t now);

// Fills the drawn texts, shades and bars of `shape`'s rows from their kind,
// counts and label.
void FinishShape(QueueShape& shape);

// The find text that shows exactly the jobs of one cell: row `row` of
// shape.rows, in age bucket `bucket` (-1: the whole row). A group's is
// batch::GroupFindText (server:HOST first when by server), a server's
// server:HOST; "" for TOTAL as a whole (every job); nullopt when the cell
// has no such text: "(other)", a row or bucket out of range. A bucket adds
// its age range as older:/newer: limits in seconds.
std::optional<std::string> ShapeFindText(const QueueShape& shape, int row, int bucket);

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
  // `charWidth` and `rowHeight` in pixels (at least 1 each). The first
  // column fits the longest label, within 8 and 40 characters: a longer
  // subject is cut short, and the age columns stay in sight.
  ShapeLayout(const QueueShape& shape, int charWidth, int rowHeight);

  int Width() const { return edges_.back(); }
  int Height() const { return (rows_ + 1) * rowHeight_; }
  int RowHeight() const { return rowHeight_; }
  // The header's cell of `column` for `row` -1, else row `row`'s cell.
  ShapeRect Cell(int row, ShapeColumn column) const;
  // The column's header text ("domain", "5m", ...): the first names what
  // the rows are grouped by.
  std::string_view ColumnName(ShapeColumn column) const;
  // The cell at (x, y) in the pane's content: nullopt on the header, below
  // the last row, left or right of the columns, and on the unknown, bytes
  // and oldest columns.
  std::optional<ShapeHit> HitTest(int x, int y) const;

 private:
  int rows_ = 0;
  int rowHeight_ = 1;
  std::string_view groupHeader_;
  std::array<int, static_cast<int>(ShapeColumn::kCount) + 1> edges_{};
};

}  // namespace sorvane::form
