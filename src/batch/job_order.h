// The order the tools take selected jobs in, and the first N of them:
// sorvane-list's and sorvane-queue's --sort COLUMN and --limit N.
//
// The default order is the order the jobs are listed in (a folder's
// listing order; with several servers, the servers in [Remailers] order,
// each in its listing order), the grid's before any sort. COLUMN is one of
//   number   that order (the grid's N° column)
//   name     the data file name        qif      the QIF name
//   re       the retry number          size     the data file's bytes
//   date     the "Date: " header (a job without one sorts as the oldest)
//   queued   the data file's last write (unknown sorts first)
//   subject, from, to, rp (the return path), server (the root's host)
// ascending; "-COLUMN" descending. Numbers and times compare by value,
// texts as the grid's sort does (ASCII letter case ignored, then bytes);
// equal keys keep the default order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "queue/messages_q.h"

namespace sorvane::batch {

enum class SortColumn {
  kNumber,
  kName,
  kQif,
  kRe,
  kSize,
  kDate,
  kQueued,
  kSubject,
  kFrom,
  kTo,
  kReturnPath,
  kServer
};

struct JobOrder {
  SortColumn column = SortColumn::kNumber;
  bool descending = false;
};

// The column names as the usage texts list them.
inline constexpr char kSortColumnNames[] =
    "number, name, qif, re, size, date, queued, subject, from, to, rp, server";

// "size", "-date" ...; nullopt for any other text.
std::optional<JobOrder> JobOrderNamed(std::string_view text);

// A selected job kept past its scan: its record, its name as listed, the
// host of its server ("" for one queue folder), which of several scans
// found it, and its place in the default order.
struct HeldJob {
  queue::QueueJobInfo info;
  std::string file;
  std::string server;
  std::size_t source = 0;
  std::uint64_t place = 0;
};

// True when `a` comes before `b` in `order`: by the column, then by place.
bool Before(const HeldJob& a, const HeldJob& b, JobOrder order);

// Keeps the jobs handed to it that come first in `order`, at most `limit`
// of them (none: every job). Memory holds at most `limit` jobs; without a
// limit, every job. Places are given in the order of Add.
class JobKeeper {
 public:
  explicit JobKeeper(JobOrder order = {}, std::optional<std::size_t> limit = std::nullopt)
      : order_(order), limit_(limit) {}

  // Offers one job. False once no later job can be kept (the limit is
  // reached in the default order): the caller may stop looking.
  bool Add(HeldJob job);

  // The jobs kept, in `order`; the keeper is empty after.
  std::vector<HeldJob> Take();

 private:
  bool Full() const { return limit_ && jobs_.size() >= *limit_; }

  JobOrder order_;
  std::optional<std::size_t> limit_;
  std::vector<HeldJob> jobs_;  // a heap, the last to keep on top, when sorted with a limit
  std::uint64_t next_ = 0;
};

// The jobs of several keepers' Take, in the default order the lists are
// in (the first list's jobs first), then put in `order` and cut to `limit`.
std::vector<HeldJob> MergeKept(std::vector<std::vector<HeldJob>> lists, JobOrder order,
                               std::optional<std::size_t> limit);

}  // namespace sorvane::batch
