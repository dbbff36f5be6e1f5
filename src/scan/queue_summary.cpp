/*
 * Tallies queued jobs by sender or recipient domain into doubling age buckets and prints the
 * tallies. Add counts each job twice: once in the TOTAL row and once in its domain's row in a hash
 * map. Rows copies out the domain rows, keeps the largest few and puts TOTAL in front. The table
 * writer aligns these rows by code points, and the row writer hands the same values to RowWriter.
 */
#include "scan/queue_summary.h"

#include <algorithm>

#include "queue/job_text.h"
#include "scan/mail_address.h"

namespace sorvane::scan {
namespace {

constexpr std::int64_t kFirstBucketSeconds = 5 * 60;

void Count(SummaryRow& row, std::size_t bucket) {
  ++row.total;
  ++row.ages[bucket];
}

bool ComesFirst(const SummaryRow& a, const SummaryRow& b) {
  if (a.total != b.total) return a.total > b.total;
  return a.domain < b.domain;
}

std::vector<std::string> ValuesOf(const SummaryRow& row) {
  std::vector<std::string> values{row.domain, std::to_string(row.total)};
  for (std::int64_t n : row.ages) values.push_back(std::to_string(n));
  return values;
}

// The domain as the table shows it: UTF-8, nothing that moves the cursor.
std::string TableText(std::string_view domain) {
  std::string text = queue::JobTextUtf8(domain);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

// Characters on screen, taken as one per code point.
std::size_t Width(std::string_view utf8) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", which is two
  // bytes, counts as 1.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void Pad(std::string& line, std::size_t width, std::string_view text, bool right) {
  // Text wider than its column gets no fill instead of an unsigned subtraction that wraps.
  const std::size_t fill = width > Width(text) ? width - Width(text) : 0;
  if (!right) line.append(text);
  line.append(fill, ' ');
  if (right) line.append(text);
}

}  // namespace

std::size_t AgeBucket(std::int64_t ageSeconds) {
  // Bounds run 300, 600, 1200 and so on, in seconds, for buckets 0 to 8. An age of 700 s fails 300
  // and 600 and lands in bucket 2. A negative age lands in bucket 0, and anything at or past the
  // ninth bound lands in bucket 9.
  std::int64_t limit = kFirstBucketSeconds;
  for (std::size_t bucket = 0; bucket + 1 < kAgeBucketCount; ++bucket, limit *= 2)
    if (ageSeconds < limit) return bucket;
  return kAgeBucketCount - 1;
}

void QueueSummary::Add(const ListedJob& job) {
  // A job with no queued time is aged against now_ itself.
  const std::size_t bucket = AgeBucket(AgeOf(job.queued.value_or(now_), now_));
  const std::string& field = by_ == SummaryBy::kSender ? job.info.From : job.info.To;
  std::string domain = DomainOf(field);
  Count(total_, bucket);
  // try_emplace copies the key, so the name is moved into the row only when the row is new; later
  // jobs of the same domain leave it as it is.
  auto [it, added] = domains_.try_emplace(domain);
  if (added) it->second.domain = std::move(domain);
  Count(it->second, bucket);
}

std::vector<SummaryRow> QueueSummary::Rows(std::size_t top) const {
  std::vector<SummaryRow> domains;
  domains.reserve(domains_.size());
  for (const auto& entry : domains_) domains.push_back(entry.second);
  const std::size_t kept = std::min(top, domains.size());
  // Only the first `kept` rows are ordered. TOTAL is put in front afterwards and never sorted, so
  // top 0 gives TOTAL alone.
  std::partial_sort(domains.begin(), domains.begin() + static_cast<std::ptrdiff_t>(kept),
                    domains.end(), ComesFirst);
  domains.resize(kept);
  domains.insert(domains.begin(), total_);
  return domains;
}

void WriteSummaryTable(std::span<const SummaryRow> rows, std::ostream& out) {
  std::vector<std::vector<std::string>> cells;
  std::vector<std::string> header;
  for (const Column& c : kSummaryColumns) header.emplace_back(c.name);
  cells.push_back(header);
  for (const SummaryRow& row : rows) {
    cells.push_back(ValuesOf(row));
    // Only the table passes domains through TableText; WriteSummaryRows hands on the raw domain
    // bytes.
    cells.back()[0] = TableText(row.domain);
  }
  std::vector<std::size_t> widths(kSummaryColumns.size(), 0);
  for (const auto& line : cells)
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], Width(line[c]));
  for (const auto& cellsOfLine : cells) {
    std::string line;
    for (std::size_t c = 0; c < cellsOfLine.size(); ++c) {
      if (c > 0) line.push_back(' ');
      Pad(line, widths[c], cellsOfLine[c], c > 0);  // counts right-aligned
    }
    line.push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  out.flush();
}

void WriteSummaryRows(std::span<const SummaryRow> rows, RowFormat format, std::ostream& out) {
  RowWriter writer(format, kSummaryColumns, out);
  writer.Header();
  for (const SummaryRow& row : rows) writer.Row(ValuesOf(row));
  writer.End();
}

}  // namespace sorvane::scan
