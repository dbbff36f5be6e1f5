/*
 * Tallies queued jobs into per-domain summary rows and writes them as an aligned text table or
 * through RowWriter. QueueSummary::Add feeds each job to a running total row and to a row keyed by
 * the raw domain of its sender or recipient field. Rows then merges rows whose decoded domain text
 * matches, keeps the top rows by count, folds the rest into one other row and puts the total
 * first. InsertRecycleRow may add a row after the total. Either writer then renders the finished
 * rows; the table shows readable sizes and durations.
 */
#include "batch/queue_summary.h"

#include <algorithm>
#include <limits>

#include "mailtext/encoded_words.h"
#include "mailtext/job_text.h"
#include "mailtext/mail_address.h"
#include "scan/number_format.h"

namespace sorvane::batch {
namespace {

constexpr std::int64_t kFirstBucketSeconds = 5 * 60;

// `now - queued` without overflow for any pair: 0 for a job queued after
// `now`, at most INT64_MAX.
std::int64_t AgeSeconds(std::int64_t queued, std::int64_t now) {
  if (queued >= now) return 0;
  // Unsigned subtraction wraps modulo 2^64, which gives the exact difference since now > queued.
  // For example, queued INT64_MIN and now INT64_MAX give 2^64-1, which is clamped to INT64_MAX.
  const std::uint64_t age = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(queued);
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(age, kMost));
}

// True when a job of `age` in `file` is older than the row's oldest (of
// equal ages, the first file name wins, whatever order the scan had).
bool OlderThan(std::int64_t age, std::string_view file, const SummaryRow& row) {
  // A row with no known age yet loses to any job.
  if (!row.oldest) return true;
  if (age != *row.oldest) return age > *row.oldest;
  // On equal ages the lexicographically smaller file name becomes the oldest.
  return file < row.oldestFile;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}

bool ComesFirst(const SummaryRow& a, const SummaryRow& b) {
  // Rows sort by count, largest first, then by domain in ascending order. Domains are distinct
  // after merging, so the order is strict and the kept rows do not depend on hash map order.
  if (a.total != b.total) return a.total > b.total;
  return a.domain < b.domain;
}

std::vector<std::string> ValuesOf(const SummaryRow& row) {
  std::vector<std::string> values{row.domain, std::to_string(row.total)};
  for (std::int64_t n : row.ages) values.push_back(std::to_string(n));
  values.push_back(std::to_string(row.unknown));
  values.push_back(std::to_string(row.bytes));
  values.push_back(row.oldest ? std::to_string(*row.oldest) : std::string());
  values.push_back(row.oldestFile);
  return values;
}

constexpr char kMissingCell[] = "-";

// The row as the table shows it: readable bytes and age.
std::vector<std::string> TableValuesOf(const SummaryRow& row) {
  std::vector<std::string> values = ValuesOf(row);
  // ValuesOf lays out domain, total and kAgeBucketCount age cells, then unknown. Bytes sit at
  // 3+kAgeBucketCount, followed by the oldest age and the oldest file.
  const std::size_t bytes = 3 + kAgeBucketCount;
  values[bytes] = scan::FormatBytes(row.bytes);
  values[bytes + 1] = row.oldest ? scan::FormatDuration(*row.oldest) : kMissingCell;
  // With no known age, the oldest cell and its file cell both show "-".
  if (!row.oldest) values[bytes + 2] = kMissingCell;
  return values;
}

// Text as the table shows it: UTF-8, nothing that moves the cursor.
std::string TableText(std::string_view text) {
  std::string out = mailtext::JobTextUtf8(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

// Characters on screen, taken as one per code point.
std::size_t Width(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" (two bytes) has
    // width 1.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void Pad(std::string& line, std::size_t width, std::string_view text, bool right) {
  // Text that is already wider than the column gets no fill.
  const std::size_t fill = width > Width(text) ? width - Width(text) : 0;
  if (!right) line.append(text);
  line.append(fill, ' ');
  if (right) line.append(text);
}

}  // namespace

std::size_t AgeBucket(std::int64_t ageSeconds) {
  // Bucket 0 holds ages under 300 s, and each later limit doubles (600, 1200, ...). An age of 700
  // s lands in bucket 2 when kAgeBucketCount is at least 4, and the last bucket takes every age
  // beyond.
  std::int64_t limit = kFirstBucketSeconds;
  for (std::size_t bucket = 0; bucket + 1 < kAgeBucketCount; ++bucket, limit *= 2)
    if (ageSeconds < limit) return bucket;
  return kAgeBucketCount - 1;
}

void SummaryRow::Add(std::optional<std::int64_t> age, std::uint64_t size, std::string_view file) {
  ++total;
  // A job without an age still counts in total and bytes, and in unknown instead of an age bucket.
  bytes = SaturatingAdd(bytes, size);
  if (!age) {
    ++unknown;
    return;
  }
  ++ages[AgeBucket(*age)];
  if (!OlderThan(*age, file, *this)) return;
  oldest = *age;
  oldestFile.assign(file);
}

void SummaryRow::Merge(const SummaryRow& other) {
  total += other.total;
  for (std::size_t i = 0; i < kAgeBucketCount; ++i) ages[i] += other.ages[i];
  unknown += other.unknown;
  bytes = SaturatingAdd(bytes, other.bytes);
  // The other row's oldest is taken only when it is strictly older, or equally old with a smaller
  // file name.
  if (!other.oldest || !OlderThan(*other.oldest, other.oldestFile, *this)) return;
  oldest = other.oldest;
  oldestFile = other.oldestFile;
}

void QueueSummary::Add(const ListedJob& job) {
  std::optional<std::int64_t> age;
  // A job with no queued time gets no age and is counted as unknown.
  if (job.queued) age = AgeSeconds(*job.queued, now_);
  const std::string& field =
      by_ == SummaryBy::kSender ? queue::WholeFrom(job.info) : queue::WholeTo(job.info);
  // The total row sees every job, so its counts depend neither on how domains merge nor on top.
  total_.Add(age, job.info.Size, job.file);
  // Decoding comes after the address is found: a decoded display name such
  // as "Doe, John" would split the address list.
  auto [it, added] = domains_.try_emplace(mailtext::DomainOf(field));
  if (added) it->second.domain = mailtext::DecodedHeader(it->first);
  it->second.Add(age, job.info.Size, job.file);
}

std::vector<SummaryRow> QueueSummary::Rows(std::size_t top, bool partial) const {
  // Stored forms that read as the same text are one domain to the reader.
  std::unordered_map<std::string_view, SummaryRow> byText;
  for (const auto& entry : domains_) {
    // The keys are views into the domain strings of rows held in domains_, which this const method
    // leaves untouched while byText lives.
    auto [it, added] = byText.try_emplace(entry.second.domain, entry.second);
    if (!added) it->second.Merge(entry.second);
  }
  std::vector<SummaryRow> domains;
  // The two extra slots are for the other row and the total row added below.
  domains.reserve(byText.size() + 2);
  for (auto& entry : byText) domains.push_back(std::move(entry.second));
  // Only the first kept rows need sorting; the order of the rest does not matter because they are
  // merged.
  const std::size_t kept = std::min(top, domains.size());
  std::partial_sort(domains.begin(), domains.begin() + static_cast<std::ptrdiff_t>(kept),
                    domains.end(), ComesFirst);
  // Example: 12 merged domains with top 10 give the total, 10 domain rows and one other row, 12
  // rows in all.
  if (kept < domains.size()) {
    SummaryRow other;
    other.domain = kOtherDomains;
    for (std::size_t i = kept; i < domains.size(); ++i) other.Merge(domains[i]);
    domains.resize(kept);
    domains.push_back(std::move(other));
  }
  SummaryRow total = total_;
  total.domain = partial ? kPartialTotalRow : kTotalRow;
  domains.insert(domains.begin(), std::move(total));
  return domains;
}

void InsertRecycleRow(std::vector<SummaryRow>& rows, std::int64_t files, std::uint64_t bytes) {
  SummaryRow recycle;
  recycle.domain = kRecycleRow;
  recycle.total = files;
  recycle.unknown = files;
  recycle.bytes = bytes;
  // Goes right after the total row. Recycled files have no age, so every one counts as unknown.
  rows.insert(rows.begin() + (rows.empty() ? 0 : 1), std::move(recycle));
}

void WriteSummaryTable(std::span<const SummaryRow> rows, std::ostream& out,
                       WithServer withServer) {
  const bool server = withServer == WithServer::kYes;
  std::vector<std::vector<std::string>> cells;
  std::vector<std::string> header;
  for (const Column& c : kSummaryColumns) header.emplace_back(c.name);
  header[4 + kAgeBucketCount] = "oldest";  // a duration here, not seconds
  if (server) header.emplace_back(kServerColumn.name);
  cells.push_back(header);
  for (const SummaryRow& row : rows) {
    cells.push_back(TableValuesOf(row));
    cells.back().front() = TableText(row.domain);
    // The last ValuesOf cell is the oldest file name, taken from job data, so it is cleaned like
    // the domain.
    cells.back().back() = TableText(cells.back().back());
    if (server) cells.back().push_back(row.server.empty() ? "-" : TableText(row.server));
  }
  std::vector<std::size_t> widths(header.size(), 0);
  for (const auto& line : cells)
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], Width(line[c]));
  // The last column is written unpadded. The domain and file columns are left-aligned and the
  // number columns right-aligned. Without the server column, the file column is the last one.
  const std::size_t last = header.size() - 1;
  const std::size_t file = kSummaryColumns.size() - 1;
  for (const auto& cellsOfLine : cells) {
    std::string line;
    for (std::size_t c = 0; c < cellsOfLine.size(); ++c) {
      if (c > 0) line.push_back(' ');
      if (c == last) line.append(cellsOfLine[c]);  // left-aligned, no trailing blanks
      else Pad(line, widths[c], cellsOfLine[c], c > 0 && c != file);
    }
    line.push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  out.flush();
}

void WriteSummaryRows(std::span<const SummaryRow> rows, RowFormat format, std::ostream& out,
                      WithServer withServer) {
  const bool server = withServer == WithServer::kYes;
  std::vector<Column> columns(kSummaryColumns.begin(), kSummaryColumns.end());
  if (server) columns.push_back(kServerColumn);
  RowWriter writer(format, columns, out);
  writer.Header();
  for (const SummaryRow& row : rows) {
    std::vector<std::string> values = ValuesOf(row);
    if (server) {
      // Adds one slot to the values for the server column.
      values.resize(columns.size());
      values.back() = row.server;
    }
    writer.Row(values);
  }
  writer.End();
}

}  // namespace sorvane::batch
