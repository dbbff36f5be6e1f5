// The grid model's hidden rows: a filter over the model's own rows, as a
// proxy model filters its source. The model keeps its fixed rows, then its
// shown rows, in one GridRows and hands that in to every call; the filter
// keeps the hidden rows aside and never touches the fixed ones.
//
// The full order is the order all non-fixed rows would have if none were
// hidden. Each such row carries an ordinal, its place in the full order:
// ascending along the shown rows (after the fixed ones) and along the hidden
// rows, spaced so that an insert between two rows usually finds a free
// value. When a gap is used up, or the largest ordinal nears the top of its
// range, every row is renumbered in full order. Rows given ordinals the
// filter did not hand out break that order; the filter assumes they do not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid/grid_row.h"

namespace sorvane::grid {

class RowFilter {
 public:
  // Room between two neighbours' ordinals: 32 inserts into one gap before
  // the rows are renumbered, and 2^32 rows before the spacing runs out.
  static constexpr std::uint64_t kDefaultSpacing = std::uint64_t{1} << 32;

  using RowTest = std::function<bool(const std::vector<std::string>& cells, std::int64_t rowData)>;
  using Visit = std::function<void(const GridRow& row, bool shown)>;
  // Given every non-fixed row in full order, the new order as indexes into
  // that list: a permutation of 0..size-1.
  using Order = std::function<std::vector<std::uint32_t>(const std::vector<GridRowPtr>& rows)>;

  // The model's first `fixedRows` rows are left alone. `spacing` (raised to
  // 2 when smaller) times the number of rows must stay below 2^64.
  explicit RowFilter(std::size_t fixedRows, std::uint64_t spacing = kDefaultSpacing);

  std::size_t Count() const { return hidden_.size(); }
  // The hidden rows in full order, for a search by key.
  const GridRows& Hidden() const { return hidden_; }

  // An ordinal above every one in use, for a row going last in full order.
  std::uint64_t TakeOrdinal(GridRows& shown);
  // A free ordinal for a new row about to be inserted at shown index `at`
  // (at least fixedRows) and before hidden index `hiddenAt`: between its
  // shown neighbours and, where they lie between those, its hidden ones.
  // May renumber every row.
  std::uint64_t OrdinalBetween(GridRows& shown, std::size_t at, std::size_t hiddenAt);

  // Where a new shown row goes: before shown index `at` (at least
  // fixedRows) and before hidden index `hiddenAt`.
  struct Place {
    std::size_t at, hiddenAt;
    bool operator==(const Place&) const = default;
  };
  // Free ordinals, ascending, for new rows about to be inserted at `places`
  // all at once: one place per row in the order the rows will stand (`at`
  // and `hiddenAt` never decreasing), each measured in the rows as they are
  // now, so rows sharing a place share its gap in their order. What
  // OrdinalBetween gives rows inserted one after another, in one pass. May
  // renumber every row. Empty when the places' neighbours are out of order
  // (rows edited since their sort), so that no such ordinals exist.
  std::vector<std::uint64_t> OrdinalsBetween(GridRows& shown, const std::vector<Place>& places);

  // Shows exactly the non-fixed rows, shown or hidden, for which `keep` is
  // true, in full order, and hides the others. `keep` is called once per
  // row in full order; when it throws, every row stays where it was.
  void Filter(GridRows& shown, const RowTest& keep);
  // Hides shown `row`, keeping its full-order place. False (nothing done)
  // for a fixed row or one out of range.
  bool Hide(GridRows& shown, std::size_t row);
  // Drops every hidden row for good and gives their memory back.
  void Discard();
  // Calls `visit` for every non-fixed row in full order, shown or not.
  void ForEach(const GridRows& shown, const Visit& visit) const;
  // Calls `edit` for every hidden row; it must not change `ordinal`.
  void EditHidden(const std::function<void(GridRow&)>& edit);

  // Puts every non-fixed row in the order `order` gives, the full order
  // becoming that order; each row stays shown or hidden. `order` is not
  // called, and false returned, for fewer than two rows; when it returns no
  // permutation every row stays where it was and the result is false; when
  // it throws, every row stays where it was and the exception passes on.
  bool Reorder(GridRows& shown, const Order& order);

 private:
  // The free ordinals strictly between lo and hi; `open` when no row comes
  // after the place, so that any ordinal above lo will do.
  struct Gap {
    std::uint64_t lo, hi;
    bool open;
  };
  Gap GapAt(const GridRows& shown, std::size_t at, std::size_t hiddenAt) const;
  bool FillOrdinals(const GridRows& shown, const std::vector<Place>& places,
                    std::vector<std::uint64_t>& ordinals);
  void Renumber(GridRows& shown);

  std::size_t fixed_;
  std::uint64_t spacing_;
  GridRows hidden_;         // ascending ordinal
  std::uint64_t last_ = 0;  // the largest ordinal handed out
};

}  // namespace sorvane::grid
