/*
 * Parses --sort names, compares held jobs by a column with place as the tie-breaker, and keeps the
 * jobs that come first. Add numbers jobs in arrival order. With a sort and a limit, the keeper is
 * a heap whose top is the kept job that comes last, and only a job before it can replace it. Take
 * sorts the result, and MergeKept runs several lists through one keeper.
 */
#include "batch/job_order.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/ascii.h"

namespace sorvane::batch {
namespace {

struct NamedColumn {
  std::string_view name;
  SortColumn column;
};

// JobOrderNamed matches these names exactly, so "SIZE" is not found.
constexpr std::array<NamedColumn, 12> kColumns = {{{"number", SortColumn::kNumber},
                                                   {"name", SortColumn::kName},
                                                   {"qif", SortColumn::kQif},
                                                   {"re", SortColumn::kRe},
                                                   {"size", SortColumn::kSize},
                                                   {"date", SortColumn::kDate},
                                                   {"queued", SortColumn::kQueued},
                                                   {"subject", SortColumn::kSubject},
                                                   {"from", SortColumn::kFrom},
                                                   {"to", SortColumn::kTo},
                                                   {"rp", SortColumn::kReturnPath},
                                                   {"server", SortColumn::kServer}}};

// The grid's text order: ASCII letter case ignored, then bytes. <0, 0, >0.
int CompareText(std::string_view a, std::string_view b) {
  // Lower-cased bytes decide first, then the shorter text wins. Only texts equal ignoring case
  // reach the byte compare: "abc" comes before "ABD", and "ABC" before "abc" since 'A' is 0x41 and
  // 'a' 0x61.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(platform::AsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(platform::AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a < b ? -1 : (b < a ? 1 : 0);
}

template <class T>
int CompareValue(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Unknown times first: as the smallest.
int CompareQueued(const queue::QueueJobInfo& a, const queue::QueueJobInfo& b) {
  // A known time is larger than an unknown one; two unknown times tie.
  if (a.LastWriteKnown != b.LastWriteKnown) return a.LastWriteKnown ? 1 : -1;
  return a.LastWriteKnown ? CompareValue(a.LastWrite, b.LastWrite) : 0;
}

int CompareBy(const HeldJob& a, const HeldJob& b, SortColumn column) {
  const queue::QueueJobInfo &x = a.info, &y = b.info;
  switch (column) {
    // This column has no key of its own: Before uses the places instead.
    case SortColumn::kNumber: return 0;
    case SortColumn::kName: return CompareText(a.file, b.file);
    case SortColumn::kQif: return CompareText(x.QifName, y.QifName);
    case SortColumn::kRe: return CompareValue(x.Re, y.Re);
    case SortColumn::kSize: return CompareValue(x.Size, y.Size);
    case SortColumn::kDate: return CompareValue(x.Date.seconds, y.Date.seconds);
    case SortColumn::kQueued: return CompareQueued(x, y);
    case SortColumn::kSubject: return CompareText(queue::WholeSubject(x), queue::WholeSubject(y));
    case SortColumn::kFrom: return CompareText(queue::WholeFrom(x), queue::WholeFrom(y));
    case SortColumn::kTo: return CompareText(queue::WholeTo(x), queue::WholeTo(y));
    case SortColumn::kReturnPath:
      return CompareText(queue::WholeReturnPath(x), queue::WholeReturnPath(y));
    case SortColumn::kServer: return CompareText(a.server, b.server);
  }
  return 0;
}

}  // namespace

std::optional<JobOrder> JobOrderNamed(std::string_view text) {
  JobOrder order;
  if (text.starts_with('-')) {
    order.descending = true;
    text.remove_prefix(1);
  }
  for (const NamedColumn& c : kColumns) {
    if (c.name != text) continue;
    order.column = c.column;
    return order;
  }
  return std::nullopt;
}

bool Before(const HeldJob& a, const HeldJob& b, JobOrder order) {
  int c = CompareBy(a, b, order.column);
  if (order.column == SortColumn::kNumber) c = CompareValue(a.place, b.place);
  if (order.descending) c = -c;
  // Ties go by ascending place even when descending, which keeps the default order.
  if (c != 0) return c < 0;
  return a.place < b.place;
}

bool JobKeeper::Add(HeldJob job) {
  job.place = next_++;
  const bool defaultOrder = order_.column == SortColumn::kNumber && !order_.descending;
  // In the default order the first `limit` jobs are the kept ones, and with no limit all are, so
  // both cases just append.
  if (defaultOrder || !limit_) {
    if (Full()) return false;
    jobs_.push_back(std::move(job));
    // False once a default-order keeper is full, since no later job could enter.
    return !(defaultOrder && Full());
  }
  if (*limit_ == 0) return true;
  // With `later` as the heap's less-than, front() is the kept job that comes last.
  const auto later = [this](const HeldJob& a, const HeldJob& b) { return Before(a, b, order_); };
  if (!Full()) {
    jobs_.push_back(std::move(job));
    std::push_heap(jobs_.begin(), jobs_.end(), later);
    return true;
  }
  // With limit 2 holding sizes 5 and 9 under "size", a job of size 7 replaces 9. Another job of
  // size 9 stays out, because its later place loses the tie.
  if (!Before(job, jobs_.front(), order_)) return true;
  std::pop_heap(jobs_.begin(), jobs_.end(), later);
  jobs_.back() = std::move(job);
  std::push_heap(jobs_.begin(), jobs_.end(), later);
  return true;
}

std::vector<HeldJob> JobKeeper::Take() {
  std::vector<HeldJob> jobs = std::move(jobs_);
  // The moved-from vector is cleared so the keeper is surely empty.
  jobs_.clear();
  std::sort(jobs.begin(), jobs.end(),
            [this](const HeldJob& a, const HeldJob& b) { return Before(a, b, order_); });
  return jobs;
}

std::vector<HeldJob> MergeKept(std::vector<std::vector<HeldJob>> lists, JobOrder order,
                               std::optional<std::size_t> limit) {
  JobKeeper keeper(order, limit);
  for (std::vector<HeldJob>& list : lists) {
    // Each list is in `order`: its default order is its places'.
    std::sort(list.begin(), list.end(),
              [](const HeldJob& a, const HeldJob& b) { return a.place < b.place; });
    for (HeldJob& job : list)
      if (!keeper.Add(std::move(job))) return keeper.Take();
  }
  return keeper.Take();
}

}  // namespace sorvane::batch
