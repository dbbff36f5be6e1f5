// The jobs behind the queue grid's rows. A row's RowData is the id of the
// job the scan (or the watch) read for it, kept here as read: the find, the
// commands, the shape, the preview and the watch take the job from here,
// never from the row's cells, so a row acts on the job it shows whatever
// the sort, the find or the watch did to the rows around it.
//
// Ids name a slot and the slot's generation: a slot freed and given to
// another job gets a new id, so an id kept past its job finds nothing,
// never the other job. Slots are freed when their rows go (a rescan
// clears the store, the watch and the commands remove what they remove):
// the store holds as many jobs as the grid has rows. One GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/listed_job.h"
#include "grid/flex_grid_model.h"
#include "queue/messages_q.h"

namespace sorvane::form {

// The find's view of a job: its texts as a person reads them.
struct DecodedJob {
  std::string file;          // the data file's name as UTF-8
  queue::QueueJobInfo info;  // Size and the last write as read; QifName as
                             // UTF-8; Subject, From, To, ReturnPath the
                             // decoded whole values (Unfolded empty)
};

struct StoredJob {
  // As read. Path is the data file's full path (Windows form). Of a job
  // that could not be read: Path, Size, the last write and ReadError, as
  // its row shows its name and size alone.
  queue::QueueJobInfo info;
  std::string file;  // the data file's name as listed: the row's file name
  // The remailer the job was listed from when the grid lists the queues of
  // several servers: its host and root folder; both "" for a grid of one
  // queue folder. The job's own queue folder is Folder().
  std::string server;
  std::string root;
  // The texts decoded once, when the job was kept; null when every text
  // already reads as itself (valid UTF-8, no encoded word), which is the
  // common case and then costs no room.
  std::unique_ptr<const DecodedJob> decoded;

  // The folder the data file is in: info.Path up to its last "\".
  std::string Folder() const;
  // The data file's last write; nullopt when the file system did not say.
  std::optional<std::int64_t> Queued() const;
  // The job as read, for the tools' rules that decode for themselves (the
  // queue's shape), its server set. Refers to this job.
  batch::ListedJob Listed() const;
  // The job with its texts decoded, for the find: batch::FindQuery searches
  // these as they are (textsDecoded), with no check or decoding per key
  // press. Refers to this job.
  batch::ListedJob Found() const;
};

class JobStore {
 public:
  using Id = std::int64_t;
  // The RowData of a row with no job (the scan's placeholder row).
  static constexpr Id kNoJob = 0;

  // Keeps `job`, read from the data file `file` (of the remailer `root`
  // whose host is `server`, when several are listed); returns its id (never
  // kNoJob).
  Id Add(const queue::QueueJobInfo& job, std::string_view file, std::string_view server = {},
         std::string_view root = {});
  // Forgets the job of `id`; nothing for kNoJob or an id already forgotten.
  void Remove(Id id);
  // Forgets every job (a rescan). Ids given before find nothing after.
  void Clear();

  // The job of `id`; null when there is none (kNoJob, forgotten, or never
  // given).
  const StoredJob* Find(Id id) const;
  // The job of `row` of `grid` (by its RowData).
  const StoredJob* OfRow(const grid::FlexGridModel& grid, int row) const {
    return Find(grid.RowData(row));
  }

  // Jobs kept now.
  std::size_t Live() const { return live_; }

 private:
  struct Slot {
    std::uint32_t generation = 0;
    std::unique_ptr<StoredJob> job;  // null while free
  };
  // The slot `id` names while it holds that job; null otherwise.
  const Slot* SlotOf(Id id) const;
  void Free(std::uint32_t index);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;  // indexes of free slots that may be reused
  std::size_t live_ = 0;
};

}  // namespace sorvane::form
