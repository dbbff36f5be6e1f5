// The queue grid's ten columns, the texts of one job's row and the scan's
// counters, as the window shows them and sorvane-list prints them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "queue/messages_q.h"

namespace sorvane::scan {

// The columns by name; plain numbers, so that they index a grid row.
struct QueueCol {
  enum : int {
    kNumber,  // the row's own index in the scan
    kFileName,
    kQif,
    kRe,  // also where a row's flag is shown
    kSize,
    kDate,
    kSubject,
    kFrom,
    kTo,
    kReturnPath,
    kCount,
  };
};

// "N° " .. "ReturnPath: ", each ending in the blank that holds the sort
// marker.
extern const char* const kQueueHeaderTexts[QueueCol::kCount];

using QueueRowTexts = std::array<std::string, QueueCol::kCount>;

// What the columns Subject, From, To and ReturnPath show: the header's first
// line as read (kRaw, the default), or its whole value decoded as a person
// reads it (kDecoded: mailtext::DecodedHeader of the unfolded value, the text
// the find matches), cut to at most kMaxHeaderCellBytes at a character's
// start so that a cell is never longer than a raw line may be.
enum class HeaderCells { kRaw, kDecoded };
inline constexpr std::size_t kMaxHeaderCellBytes = 64 * 1024;
// The four columns HeaderCells chooses the text of.
inline constexpr int kHeaderCols[] = {QueueCol::kSubject, QueueCol::kFrom, QueueCol::kTo,
                                      QueueCol::kReturnPath};

// The text of header column `col` (one of kHeaderCols) of `job` as `how`
// shows it; "" for any other column and for a job that could not be read.
std::string HeaderCell(const queue::QueueJobInfo& job, int col, HeaderCells how);

// The texts of the job row numbered `row` (1 for the first job): the row
// number, the file name as listed, QifName, Re, Size ("0"), Date
// ("~YYYY/MM/DD HH:NN:SS"), Subject, From, To, ReturnPath. `into` keeps its
// strings' room. A job whose data file could not be read (ReadError set)
// shows its name and its size as the file system gave them, and nothing
// read from inside it: QIF, Subject, From, To and ReturnPath empty, Re "0",
// the zero date. The window and sorvane-list show the same row. `how`
// chooses the header columns' texts (HeaderCell).
void FillQueueRow(const queue::QueueJobInfo& job, std::string_view fileName, std::int64_t row,
                  QueueRowTexts& into, HeaderCells how = HeaderCells::kRaw);

// The placeholder row's number: `row` with the pattern "000".
std::string PlaceholderNumber(std::int64_t row);

// The file name part of `path`: its last (len(path) - len(folder) - 1)
// characters; empty when the path is not longer than the folder and "\".
std::string_view FileNameAfter(std::string_view path, std::string_view folder);

// The scan's running totals and the counter boxes' texts: txt_Info1 (jobs,
// "# ##0"), txt_Info2 (bytes, "# ### ##0"), txt_Info3 (empty data files,
// "# ##0"). Each text is "0" until its count first changes.
struct ScanCounters {
  std::int64_t jobs = 0;
  std::int64_t bytes = 0;
  std::int64_t empty = 0;
  std::string info1 = "0", info2 = "0", info3 = "0";

  void CountJob(std::uint64_t size);
  void CountEmpty();
};

}  // namespace sorvane::scan
