// One job as the tools see it: the listed data file's name, the record the
// reader made of its files, and when the data file was last written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "queue/messages_q.h"

namespace sorvane::batch {

struct ListedJob {
  std::string_view file;               // data file name as listed, e.g. "MO0A1B2C.QDF"
  const queue::QueueJobInfo& info;     // the reader's record of the job
  std::optional<std::int64_t> queued;  // data file's last write, seconds since
                                       // 1970-01-01 00:00:00 UTC; nullopt
                                       // when the file system did not say
  std::string_view server = {};        // the host of the job's root when jobs of
                                       // several servers are listed together;
                                       // empty for one queue folder
  const queue::QueueJobInfo* asRead = nullptr;  // when `info` holds decoded
                                                // texts (the window's find):
                                                // the job as read, whose
                                                // addresses the group terms
                                                // take (job_group.h)
  bool textsDecoded = false;  // true when `file` and the texts of `info` are
                              // already as a person reads them: valid UTF-8,
                              // encoded words decoded. The find then searches
                              // them as they are, with no check or decoding
                              // per search.
};

// Seconds from `queued` to `now`; 0 for a job queued after `now` (a clock
// set back, a file touched from another machine).
// The difference is taken in unsigned arithmetic and capped, so that no
// pair of times overflows.
inline std::int64_t AgeOf(std::int64_t queued, std::int64_t now) {
  if (now <= queued) return 0;
  const std::uint64_t age = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(queued);
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(INT64_MAX);
  return static_cast<std::int64_t>(age > kMax ? kMax : age);
}

}  // namespace sorvane::batch
