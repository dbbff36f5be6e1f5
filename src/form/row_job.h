// A row of the queue grid as a job of the batch layer, so that the window
// selects rows with the same rules as sorvane-list selects jobs.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/listed_job.h"
#include "form/whole_headers.h"
#include "queue/messages_q.h"

namespace sorvane::form {

// The RowData of a row whose data file's last write is not known.
inline constexpr std::int64_t kUnknownTime = std::numeric_limits<std::int64_t>::min();

// The whole number of bytes a Size cell's text holds; nullopt for any
// other text (the placeholder row's empty cell).
std::optional<std::uint64_t> SizeOfText(std::string_view text);

// The data file's size a queue grid row shows (its Size cell); 0 when the
// cell holds no whole number.
std::uint64_t SizeOfCell(const std::vector<std::string>& cells);

// The RowData of a job's row: the data file's last write (seconds since
// 1970 UTC), or kUnknownTime when the file system did not give it.
std::int64_t RowDataOfLastWrite(const queue::QueueJobInfo& job);

struct RowJob {
  queue::QueueJobInfo info;
  std::optional<std::int64_t> queued;  // nullopt for kUnknownTime
  std::string file;                    // the data file's name as listed
  // Where FillRowJob finds the rows' whole header values; null: the
  // cells' first lines are all the job holds.
  const WholeHeaderStore* whole = nullptr;
};

// Fills `into` from a queue grid row's cells (one per scan::QueueCol) and
// its RowData, reusing its strings' room: Path "", file, QifName, Subject,
// From, To and ReturnPath as the cells hold them (raw header bytes),
// Unfolded from `into.whole` by the file name (empty when none is kept), Size
// read from the Size cell (0 when it is not a whole number of bytes),
// queued from `rowData`. A row of an unreadable job (its name only) thus
// has size 0 and no time: no age limit keeps it. Cells missing from a
// short row read as "".
void FillRowJob(const std::vector<std::string>& cells, std::int64_t rowData, RowJob& into);

// The job as the batch layer's filters take it; refers to `job`, which must
// outlive the result.
batch::ListedJob ListedOf(const RowJob& job);

}  // namespace sorvane::form
