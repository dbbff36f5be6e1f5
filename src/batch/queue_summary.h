// A queue's shape: how many jobs each recipient (or sender) domain has, how
// many bytes, and how long they have waited, in age buckets that double
// from 5 minutes.
//
// Rows: first the TOTAL over every job added, then one per domain (DomainOf
// the first address of the job's To: or From:, taken from the header's
// whole value as stored, a folded header unfolded ("To:" then
// " a@x.example" counts under x.example; a job counts under one domain
// however many it names), then made readable UTF-8 by DecodedHeader;
// domains whose text is the same share a row), by total, largest first, ties by name in byte
// order ("(none)" sorts as any name), at most `top` of them; then, when
// there were more domains than that, one row "(other)" over all the rest.
// Columns:
//   domain       the domain, "(none)", "(other)" or the TOTAL label
//   total        jobs
//   5m           jobs of age below 5 minutes
//   10m          from 5 to below 10 minutes
//   ...          each bucket up to twice the one before
//   1280m        from 640 to below 1280 minutes
//   1280m+       1280 minutes and older
//   unknown      jobs whose age is not known (no time from the file
//                system): in `total`, in no age bucket
//   bytes        the sum of the jobs' data file sizes
//   oldest_age   the age in seconds of the row's oldest job; missing (null
//                in JSON) when no job of the row has a known age
//   oldest_file  that job's data file name (of equally old ones, the first
//                by name); missing likewise
// where age is `now - queued`, 0 for a job queued after `now`.
//
// Over several servers (sorvane-list --summary --servers) each row also
// names its server in a last column "server": first the TOTAL over every
// server (no server: missing, null in JSON), then each server's rows as
// above, its TOTAL first.
//
// A summary of a scan that was stopped before its end is partial: its TOTAL
// row is labelled "TOTAL (partial)" instead of "TOTAL", in every format.
//
// With a recycle folder set, the tool adds the row "RECYCLE" right after the
// TOTAL (InsertRecycleRow): the files of the recycle folder as `total` and
// as `unknown` (they have no age in the queue), their bytes; every age
// bucket 0, no oldest. Its place tells it from a domain whose decoded text
// reads "RECYCLE" (as the first row's place tells the TOTAL).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "batch/listed_job.h"
#include "batch/row_writer.h"

namespace sorvane::batch {

enum class SummaryBy { kRecipient, kSender };  // To: (the default) or From:

inline constexpr std::size_t kAgeBucketCount = 10;

inline constexpr std::array<Column, 6 + kAgeBucketCount> kSummaryColumns = {{
    {"domain"}, {"total", true}, {"5m", true}, {"10m", true}, {"20m", true},
    {"40m", true}, {"80m", true}, {"160m", true}, {"320m", true},
    {"640m", true}, {"1280m", true}, {"1280m+", true}, {"unknown", true},
    {"bytes", true}, {.name = "oldest_age", .number = true, .nullable = true}, {.name = "oldest_file", .nullable = true}}};

inline constexpr char kTotalRow[] = "TOTAL";
inline constexpr char kPartialTotalRow[] = "TOTAL (partial)";
inline constexpr char kOtherDomains[] = "(other)";
inline constexpr char kRecycleRow[] = "RECYCLE";
inline constexpr std::size_t kDefaultTop = 20;

// The bucket (0 for "5m" ... 9 for "1280m+") of an age in seconds; a
// negative age counts as 0.
std::size_t AgeBucket(std::int64_t ageSeconds);

struct SummaryRow {
  std::string domain;  // UTF-8; or a label above
  std::int64_t total = 0;
  std::array<std::int64_t, kAgeBucketCount> ages{};
  std::int64_t unknown = 0;
  std::uint64_t bytes = 0;
  std::optional<std::int64_t> oldest;  // age in seconds; nullopt: no known age
  std::string oldestFile;              // "" when `oldest` is nullopt
  std::string server;                  // the host, with WithServer only

  // Counts one job of `size` bytes, its age known or not.
  void Add(std::optional<std::int64_t> age, std::uint64_t size, std::string_view file);
  // Adds the counts of `other`, keeping the older oldest job.
  void Merge(const SummaryRow& other);
};

class QueueSummary {
 public:
  QueueSummary(SummaryBy by, std::int64_t now) : by_(by), now_(now) {}

  // Counts `job`. Its domain is found in the stored header bytes; the text
  // is decoded only for a domain not seen before.
  void Add(const ListedJob& job);

  // The TOTAL row (labelled as partial when `partial`), then at most `top`
  // domain rows and the "(other)" row, in the order above.
  std::vector<SummaryRow> Rows(std::size_t top = kDefaultTop, bool partial = false) const;

 private:
  SummaryBy by_;
  std::int64_t now_;
  SummaryRow total_;
  std::unordered_map<std::string, SummaryRow> domains_;  // by the stored bytes
};

// Puts the RECYCLE row of `files` files and `bytes` bytes after the first
// row of `rows` (the TOTAL), or first when `rows` is empty.
void InsertRecycleRow(std::vector<SummaryRow>& rows, std::int64_t files, std::uint64_t bytes);

// The rows as an aligned table for people: a header line of the column
// names, the domain and file columns left-aligned, the others
// right-aligned, one space between columns, LF line ends, text in UTF-8
// with control characters as blanks. Bytes read as 1.5 KiB, 12 MiB (binary
// units, FormatBytes); the oldest age as a compact duration such as 3d04h
// (FormatDuration), under the header "oldest"; a missing value as "-". The
// server column, when written, left-aligned after the file's.
void WriteSummaryTable(std::span<const SummaryRow> rows, std::ostream& out,
                       WithServer withServer = WithServer::kNo);

// The rows in a machine-readable format, kSummaryColumns as field names.
void WriteSummaryRows(std::span<const SummaryRow> rows, RowFormat format, std::ostream& out,
                      WithServer withServer = WithServer::kNo);

}  // namespace sorvane::batch
