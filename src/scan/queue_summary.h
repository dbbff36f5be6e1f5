// A queue's shape: how many jobs each recipient (or sender) domain has, and
// how long they have waited, in age buckets that double from 5 minutes.
//
// Rows: first "TOTAL" over every job added, then one per domain (DomainOf
// the first address of the job's To: or From:), by total, largest first,
// ties by name in byte order ("(none)" sorts as any name), at most `top` of
// them. Columns: domain, total, then the job count of each age bucket:
//   5m     age below 5 minutes
//   10m    from 5 to below 10 minutes
//   ...    each bucket up to twice the one before
//   1280m  from 640 to below 1280 minutes
//   1280m+ 1280 minutes and older
// where age is `now - queued`, 0 for a job queued after `now`.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/listed_job.h"
#include "scan/row_writer.h"

namespace sorvane::scan {

enum class SummaryBy { kRecipient, kSender };  // To: (the default) or From:

inline constexpr std::size_t kAgeBucketCount = 10;

inline constexpr std::array<Column, 2 + kAgeBucketCount> kSummaryColumns = {{
    {"domain"}, {"total", true}, {"5m", true}, {"10m", true}, {"20m", true},
    {"40m", true}, {"80m", true}, {"160m", true}, {"320m", true},
    {"640m", true}, {"1280m", true}, {"1280m+", true}}};

inline constexpr char kTotalRow[] = "TOTAL";
inline constexpr std::size_t kDefaultTop = 20;

// The bucket (0 for "5m" ... 9 for "1280m+") of an age in seconds; a
// negative age counts as 0.
std::size_t AgeBucket(std::int64_t ageSeconds);

struct SummaryRow {
  std::string domain;  // bytes of the header (lower-cased ASCII), or TOTAL
  std::int64_t total = 0;
  std::array<std::int64_t, kAgeBucketCount> ages{};
};

class QueueSummary {
 public:
  QueueSummary(SummaryBy by, std::int64_t now) : by_(by), now_(now) {}

  void Add(const ListedJob& job);

  // TOTAL, then at most `top` domain rows in the order above.
  std::vector<SummaryRow> Rows(std::size_t top = kDefaultTop) const;

 private:
  SummaryBy by_;
  std::int64_t now_;
  SummaryRow total_{kTotalRow};
  std::unordered_map<std::string, SummaryRow> domains_;
};

// The rows as an aligned table for people: a header line of the column
// names, the domain column left-aligned, the counts right-aligned, one
// space between columns, LF line ends, domains in UTF-8 with control
// characters as blanks.
void WriteSummaryTable(std::span<const SummaryRow> rows, std::ostream& out);

// The rows in a machine-readable format, kSummaryColumns as field names.
void WriteSummaryRows(std::span<const SummaryRow> rows, RowFormat format, std::ostream& out);

}  // namespace sorvane::scan
