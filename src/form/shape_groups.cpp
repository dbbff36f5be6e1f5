// The shape's rows: jobs into groups (batch/job_group.h), by server when
// several are listed, and the find text of a cell, which keeps exactly the
// cell's jobs.
#include <algorithm>
#include <map>
#include <utility>

#include "form/job_store.h"
#include "form/queue_shape.h"

namespace sorvane::form {
namespace {

// Bucket b covers ages below 300 << b seconds and at or above 300 << (b - 1). Bucket 0 covers 0 to
// 300 s, bucket 1 covers 300 to 600 s, bucket 2 covers 600 to 1200 s.
constexpr std::int64_t kFirstBucketSeconds = 5 * 60;
constexpr char kIndent[] = "  ";

// The label of the group of empty text.
std::string_view EmptyGroupLabel(batch::GroupBy by) {
  return by == batch::GroupBy::kSubject ? "(no subject)" : "(none)";
}

constexpr char kNoServer[] = "(no server)";

struct Group {
  std::string text;
  batch::SummaryRow counts;
};

// More jobs first. Equal totals fall back to the group text in ascending order, so the order never
// depends on the input's order; at 7 jobs each, "a.com" comes before "b.com".
bool ComesFirst(const Group& a, const Group& b) {
  if (a.counts.total != b.counts.total) return a.counts.total > b.counts.total;
  return a.text < b.text;
}

// The label is written into counts.domain and replaces any domain the counts carried.
ShapeRow RowOf(ShapeRowKind kind, batch::SummaryRow counts, std::string label) {
  ShapeRow row;
  row.kind = kind;
  row.counts = std::move(counts);
  row.counts.domain = std::move(label);
  return row;
}

// One server's groups (or all of them): the top ones by ComesFirst, then
// "(other)" over the rest; labels indented under a server.
void AddGroupRows(std::vector<Group> groups, const QueueShape& shape, const std::string& server,
                  std::size_t top, std::vector<ShapeRow>& rows) {
  // partial_sort orders only the first `kept` groups; the rest stay unordered, as they are only
  // merged into "(other)". With top 0 and some groups, there is just one "(other)" row.
  const std::size_t kept = std::min(top, groups.size());
  std::partial_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(kept),
                    groups.end(), ComesFirst);
  const std::string indent = shape.byServer ? kIndent : "";
  for (std::size_t i = 0; i < kept; ++i) {
    Group& g = groups[i];
    // A group of empty text gets kNoDomain and the label "(no subject)" or "(none)". Its row.group
    // stays "" for ShapeFindText. The label is built from g.text before g.text is moved into
    // row.group.
    const bool empty = g.text.empty();
    ShapeRow row = RowOf(empty ? ShapeRowKind::kNoDomain : ShapeRowKind::kDomain,
                         std::move(g.counts),
                         indent + (empty ? std::string(EmptyGroupLabel(shape.by)) : g.text));
    row.group = std::move(g.text);
    row.server = server;
    rows.push_back(std::move(row));
  }
  // No "(other)" row when every group was kept, and none for a server with no groups.
  if (kept == groups.size()) return;
  batch::SummaryRow other;
  for (std::size_t i = kept; i < groups.size(); ++i) other.Merge(groups[i].counts);
  ShapeRow row = RowOf(ShapeRowKind::kOther, std::move(other), indent + batch::kOtherDomains);
  row.server = server;
  rows.push_back(std::move(row));
}

// The bucket's ages as find limits: age >= low and age < high, high absent
// for the last bucket.
std::string AgeLimits(std::size_t bucket) {
  // Bucket 0 has no lower limit. Bucket 3 gives low 1200 and high 2400.
  const std::int64_t low = bucket == 0 ? 0 : kFirstBucketSeconds << (bucket - 1);
  const std::int64_t high = kFirstBucketSeconds << bucket;
  std::string text;
  // The lower limit is written as one second below low. Bucket 1 gives "older:299s newer:600s".
  if (low > 0) text += "older:" + std::to_string(low - 1) + "s";
  // The last bucket gets no upper limit: it takes every older age.
  if (bucket + 1 < kShapeBuckets) {
    if (!text.empty()) text += ' ';
    text += "newer:" + std::to_string(high) + "s";
  }
  return text;
}

}  // namespace

// Walks the jobs once, adding each to the total and to its server's group. A job with no queued
// time has no age, but it is still counted. Because the maps are std::map, servers and groups come
// out sorted by text before the groups are ranked.
QueueShape ShapeOfJobs(std::span<const batch::ListedJob> jobs, batch::GroupBy by,
                       std::int64_t now, std::size_t top) {
  QueueShape shape;
  shape.by = by;
  shape.now = now;
  batch::SummaryRow total;
  // server -> group -> counts; one server "" when none is named.
  std::map<std::string, std::map<std::string, batch::SummaryRow>> servers;
  for (const batch::ListedJob& job : jobs) {
    std::optional<std::int64_t> age;
    if (job.queued) age = batch::AgeOf(*job.queued, now);
    total.Add(age, job.info.Size, job.file);
    // byServer turns on as soon as a single job names a server.
    if (!job.server.empty()) shape.byServer = true;
    auto& groups = servers[batch::ServerGroupOf(job.server)];
    groups[batch::GroupOf(job.info, by)].Add(age, job.info.Size, job.file);
  }
  // The total row always comes first, ahead of any server row.
  shape.rows.push_back(RowOf(ShapeRowKind::kTotal, std::move(total), batch::kTotalRow));
  for (auto& [server, counts] : servers) {
    std::vector<Group> groups;
    groups.reserve(counts.size());
    batch::SummaryRow sum;
    // Each group is merged into the server's sum before its counts are moved into the vector.
    for (auto& [text, row] : counts) {
      sum.Merge(row);
      groups.push_back({text, std::move(row)});
    }
    // A server row only under byServer; the server "" gets the label "(no server)" but keeps "" in
    // row.server for its find text.
    if (shape.byServer) {
      ShapeRow row =
          RowOf(ShapeRowKind::kServer, std::move(sum), server.empty() ? kNoServer : server);
      row.server = server;
      shape.rows.push_back(std::move(row));
    }
    AddGroupRows(std::move(groups), shape, server, top, shape.rows);
  }
  FinishShape(shape);
  return shape;
}

// Takes the grid's rows in grid order. Any row whose RowData finds no stored job is skipped.
QueueShape ShapeOfGrid(const grid::FlexGridModel& grid, const JobStore& jobs, batch::GroupBy by,
                       std::int64_t now) {
  std::vector<batch::ListedJob> listed;
  grid.ForEachRow([&](const std::vector<std::string>&, std::int64_t rowData, bool) {
    // A grid of no job keeps its placeholder row, which has none.
    if (const StoredJob* job = jobs.Find(rowData)) listed.push_back(job->Listed());
  });
  return ShapeOfJobs(listed, by, now);
}

// kSender maps to the sender domain, and any other SummaryBy to the recipient domain.
QueueShape ShapeOfGrid(const grid::FlexGridModel& grid, const JobStore& jobs, batch::SummaryBy by,
                       std::int64_t now) {
  return ShapeOfGrid(grid, jobs,
                     by == batch::SummaryBy::kSender ? batch::GroupBy::kSenderDomain
                                                     : batch::GroupBy::kRecipientDomain,
                     now);
}

// A row out of range or a bucket outside -1..kShapeBuckets-1 gives nullopt. So does an "(other)"
// row: it has no find text.
std::optional<std::string> ShapeFindText(const QueueShape& shape, int row, int bucket) {
  if (row < 0 || static_cast<std::size_t>(row) >= shape.rows.size()) return std::nullopt;
  if (bucket < -1 || bucket >= static_cast<int>(kShapeBuckets)) return std::nullopt;
  const ShapeRow& r = shape.rows[static_cast<std::size_t>(row)];
  std::string text;
  switch (r.kind) {
    case ShapeRowKind::kOther:
      return std::nullopt;
    // The total row has no text of its own. At bucket -1 it gives "", and in a bucket it gives
    // only the age limits.
    case ShapeRowKind::kTotal:
      break;
    case ShapeRowKind::kServer:
      text = "server:" + batch::QuoteFindValue(r.server);
      break;
    case ShapeRowKind::kNoDomain:
    case ShapeRowKind::kDomain:
      // The server is passed only under byServer, so a group's text is limited to its own server
      // there.
      text = batch::GroupFindText(shape.by, r.group, shape.byServer ? &r.server : nullptr);
      break;
  }
  if (bucket < 0) return text;
  // Row and age limits are joined by one blank. The server row "mx1" in bucket 0 gives "server:" +
  // the quoted name + " newer:300s".
  if (!text.empty()) text += ' ';
  return text + AgeLimits(static_cast<std::size_t>(bucket));
}

}  // namespace sorvane::form
