// The grid model's hidden rows and the full-order ordinals of all its rows.
#include "grid/row_filter.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace sorvane::grid {

namespace {

constexpr std::uint64_t kMaxOrdinal = std::numeric_limits<std::uint64_t>::max();

// Calls visit(rowPtr, shown) for the rows of `shown` from `first` on and
// every row of `hidden`, merged by ordinal: the full order.
template <typename Rows, typename Visit>
void MergeFullOrder(Rows& shown, std::size_t first, Rows& hidden, Visit&& visit) {
  std::size_t s = first, h = 0;
  while (s < shown.size() || h < hidden.size()) {
    const bool takeShown =
        h == hidden.size() || (s < shown.size() && shown[s]->ordinal < hidden[h]->ordinal);
    if (takeShown) {
      visit(shown[s++], true);
    } else {
      visit(hidden[h++], false);
    }
  }
}

// True when `order` holds each of 0..count-1 once.
bool IsPermutation(const std::vector<std::uint32_t>& order, std::size_t count) {
  if (order.size() != count) return false;
  std::vector<char> seen(count, 0);
  for (const std::uint32_t i : order) {
    if (i >= count || seen[i]) return false;
    seen[i] = 1;
  }
  return true;
}

}  // namespace

RowFilter::RowFilter(std::size_t fixedRows, std::uint64_t spacing)
    : fixed_(fixedRows), spacing_(std::max<std::uint64_t>(spacing, 2)) {}

std::uint64_t RowFilter::TakeOrdinal(GridRows& shown) {
  if (last_ > kMaxOrdinal - spacing_) Renumber(shown);
  last_ += spacing_;
  return last_;
}

RowFilter::Gap RowFilter::GapAt(const GridRows& shown, std::size_t at, std::size_t hiddenAt) const {
  Gap gap{0, kMaxOrdinal, true};
  if (at > fixed_) gap.lo = shown[at - 1]->ordinal;
  if (at < shown.size()) {
    gap.hi = shown[at]->ordinal;
    gap.open = false;
  }
  if (hiddenAt > 0) {
    const std::uint64_t h = hidden_[hiddenAt - 1]->ordinal;
    if (h > gap.lo && h < gap.hi) gap.lo = h;
  }
  if (hiddenAt < hidden_.size()) {
    const std::uint64_t h = hidden_[hiddenAt]->ordinal;
    if (h > gap.lo && h < gap.hi) {
      gap.hi = h;
      gap.open = false;
    }
  }
  return gap;
}

std::uint64_t RowFilter::OrdinalBetween(GridRows& shown, std::size_t at, std::size_t hiddenAt) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Gap gap = GapAt(shown, at, hiddenAt);
    if (gap.open) return TakeOrdinal(shown);
    if (gap.hi - gap.lo >= 2) return gap.lo + (gap.hi - gap.lo) / 2;
    Renumber(shown);
  }
  return TakeOrdinal(shown);  // not reached: a renumbered gap is wide
}

std::vector<std::uint64_t> RowFilter::OrdinalsBetween(GridRows& shown,
                                                      const std::vector<Place>& places) {
  std::vector<std::uint64_t> ordinals;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (FillOrdinals(shown, places, ordinals)) return ordinals;
    // A renumbered gap is wide; one still too narrow is out of order.
    Renumber(shown);
  }
  return {};
}

// Spreads each run of rows sharing a place evenly over its gap; false,
// with nothing given out, when a gap is too narrow.
bool RowFilter::FillOrdinals(const GridRows& shown, const std::vector<Place>& places,
                             std::vector<std::uint64_t>& ordinals) {
  ordinals.clear();
  ordinals.reserve(places.size());
  std::uint64_t last = last_;
  for (std::size_t i = 0; i < places.size();) {
    std::size_t end = i + 1;
    while (end < places.size() && places[end] == places[i]) ++end;
    const std::uint64_t count = end - i;
    Gap gap = GapAt(shown, places[i].at, places[i].hiddenAt);
    // The shown rows' ordinals must ascend, the new ones among them too.
    if (!ordinals.empty()) gap.lo = std::max(gap.lo, ordinals.back());
    if (gap.open) {
      if (count > (kMaxOrdinal - last) / spacing_) return false;
      for (std::uint64_t k = 0; k < count; ++k) ordinals.push_back(last += spacing_);
    } else {
      const std::uint64_t step = gap.hi > gap.lo ? (gap.hi - gap.lo) / (count + 1) : 0;
      if (step == 0) return false;
      for (std::uint64_t k = 1; k <= count; ++k) ordinals.push_back(gap.lo + step * k);
    }
    i = end;
  }
  last_ = last;
  return true;
}

void RowFilter::Filter(GridRows& shown, const RowTest& keep) {
  const std::size_t fixed = std::min(fixed_, shown.size());
  // Ask first, move after: a throwing test leaves the rows as they were.
  std::vector<char> kept;
  kept.reserve(shown.size() - fixed + hidden_.size());
  MergeFullOrder(std::as_const(shown), fixed, std::as_const(hidden_),
                 [&](const GridRowPtr& row, bool) { kept.push_back(keep(row->cells, row->data)); });

  GridRows nowShown, nowHidden;
  for (std::size_t r = 0; r < fixed; ++r) nowShown.push_back(std::move(shown[r]));
  std::size_t i = 0;
  MergeFullOrder(shown, fixed, hidden_, [&](GridRowPtr& row, bool) {
    (kept[i++] ? nowShown : nowHidden).push_back(std::move(row));
  });
  shown = std::move(nowShown);
  hidden_ = std::move(nowHidden);
}

bool RowFilter::Hide(GridRows& shown, std::size_t row) {
  if (row < fixed_ || row >= shown.size()) return false;
  GridRowPtr record = std::move(shown[row]);
  shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(row));
  const auto at = std::lower_bound(
      hidden_.begin(), hidden_.end(), record->ordinal,
      [](const GridRowPtr& r, std::uint64_t ordinal) { return r->ordinal < ordinal; });
  hidden_.insert(at, std::move(record));
  return true;
}

void RowFilter::Discard() { GridRows().swap(hidden_); }

void RowFilter::ForEach(const GridRows& shown, const Visit& visit) const {
  MergeFullOrder(shown, std::min(fixed_, shown.size()), hidden_,
                 [&](const GridRowPtr& row, bool isShown) { visit(*row, isShown); });
}

void RowFilter::EditHidden(const std::function<void(GridRow&)>& edit) {
  for (auto& row : hidden_) edit(*row);
}

bool RowFilter::Reorder(GridRows& shown, const Order& order) {
  const std::size_t fixed = std::min(fixed_, shown.size());
  const std::size_t count = shown.size() - fixed + hidden_.size();
  if (count < 2) return false;
  // Full order first, so that an order that keeps ties keeps the full-order
  // sequence.
  std::vector<GridRowPtr> all;
  std::vector<char> wasShown;
  all.reserve(count);
  wasShown.reserve(count);
  MergeFullOrder(shown, fixed, hidden_, [&](GridRowPtr& row, bool isShown) {
    all.push_back(std::move(row));
    wasShown.push_back(isShown);
  });
  shown.resize(fixed);
  hidden_.clear();

  // Row i back to the side it came from; putting all back in full order
  // keeps the ordinals ascending on either side.
  const auto putBack = [&](std::size_t i) {
    (wasShown[i] ? shown : hidden_).push_back(std::move(all[i]));
  };
  const auto putAllBack = [&] {
    for (std::size_t i = 0; i < count; ++i) putBack(i);
  };
  std::vector<std::uint32_t> sequence;
  try {
    sequence = order(std::as_const(all));
  } catch (...) {
    putAllBack();
    throw;
  }
  if (!IsPermutation(sequence, count)) {
    putAllBack();
    return false;
  }
  // The new full order, numbered afresh as the rows go back.
  last_ = 0;
  for (const std::uint32_t i : sequence) {
    last_ += spacing_;
    all[i]->ordinal = last_;
    putBack(i);
  }
  return true;
}

// Gives every non-fixed row a fresh, evenly spaced ordinal in full order.
void RowFilter::Renumber(GridRows& shown) {
  std::uint64_t next = 0;
  MergeFullOrder(shown, std::min(fixed_, shown.size()), hidden_, [&](GridRowPtr& row, bool) {
    next += spacing_;
    row->ordinal = next;
  });
  last_ = next;
}

}  // namespace sorvane::grid
