/*
 * Turns a queue grid row's cells and RowData into a reusable RowJob, and views that RowJob as a
 * batch ListedJob. FillRowJob copies each text cell by its column. It takes the whole header
 * values from the store when one is kept, and parses the Size cell. It also maps the kUnknownTime
 * mark to an unknown last write and no queued time.
 */
#include "form/row_job.h"

#include <charconv>

#include "scan/queue_rows.h"

namespace sorvane::form {
namespace {

using scan::QueueCol;

void AssignCell(const std::vector<std::string>& cells, int col, std::string& into) {
  const auto index = static_cast<std::size_t>(col);
  // A column past the end of a short row reads as empty rather than out of range.
  if (index < cells.size()) into.assign(cells[index]);
  else into.clear();
}

// The kept values, or none; assigned, so the room stays from row to row.
void AssignUnfolded(const queue::UnfoldedHeaders* kept, queue::UnfoldedHeaders& into) {
  if (kept == nullptr) {
    into.From.clear();
    into.To.clear();
    into.Subject.clear();
    into.ReturnPath.clear();
    return;
  }
  into.From.assign(kept->From);
  into.To.assign(kept->To);
  into.Subject.assign(kept->Subject);
  into.ReturnPath.assign(kept->ReturnPath);
}

}  // namespace

std::optional<std::uint64_t> SizeOfText(std::string_view text) {
  std::uint64_t size = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, size);
  // Only all-digit text gives a size. For example, "4096" gives 4096, while "4096 KB", "-1" or a
  // value past 64 bits give nullopt.
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return size;
}

std::uint64_t SizeOfCell(const std::vector<std::string>& cells) {
  const auto index = static_cast<std::size_t>(QueueCol::kSize);
  if (index >= cells.size()) return 0;
  return SizeOfText(cells[index]).value_or(0);
}

std::int64_t RowDataOfLastWrite(const queue::QueueJobInfo& job) {
  return job.LastWriteKnown ? job.LastWrite : kUnknownTime;
}

void FillRowJob(const std::vector<std::string>& cells, std::int64_t rowData, RowJob& into) {
  into.info.Path.clear();
  AssignCell(cells, QueueCol::kFileName, into.file);
  AssignCell(cells, QueueCol::kQif, into.info.QifName);
  AssignCell(cells, QueueCol::kSubject, into.info.Subject);
  AssignCell(cells, QueueCol::kFrom, into.info.From);
  AssignCell(cells, QueueCol::kTo, into.info.To);
  AssignCell(cells, QueueCol::kReturnPath, into.info.ReturnPath);
  // Looked up only after `file` is assigned, because the store is searched by this row's file
  // name.
  AssignUnfolded(into.whole ? into.whole->Find(into.file) : nullptr, into.info.Unfolded);
  into.info.Size = SizeOfCell(cells);
  into.info.LastWriteKnown = rowData != kUnknownTime;
  // An unknown time stores 0, so LastWrite never holds the kUnknownTime mark.
  into.info.LastWrite = into.info.LastWriteKnown ? rowData : 0;
  into.queued.reset();
  if (into.info.LastWriteKnown) into.queued = rowData;
}

batch::ListedJob ListedOf(const RowJob& job) {
  return batch::ListedJob{job.file, job.info, job.queued};
}

}  // namespace sorvane::form
