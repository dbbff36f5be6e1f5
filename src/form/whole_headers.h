// The whole values of the grid's folded headers. A row's cells hold each
// header's first line, as the window always showed it; the scan read more
// for a header that continues on further lines, and the find must see
// that. The form keeps it here, by the row's file name (the name stays
// with its row through sort, hide and removal; a rescan starts afresh).
// Only jobs that have a whole value beyond their cells take room.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "queue/messages_q.h"

namespace sorvane::form {

class WholeHeaderStore {
 public:
  // Forgets every job (a new scan).
  void Clear() { byFile_.clear(); }

  // Keeps `job`'s unfolded values under the row's file name `file`, or
  // forgets `file` when it has none. A job that could not be read keeps
  // nothing: its row names it alone.
  void Keep(std::string_view file, const queue::QueueJobInfo& job);

  // The unfolded values kept for `file`; null when there are none.
  const queue::UnfoldedHeaders* Find(std::string_view file) const;

  std::size_t Size() const { return byFile_.size(); }

 private:
  std::unordered_map<std::string, queue::UnfoldedHeaders> byFile_;
};

}  // namespace sorvane::form
