/*
 * Passes a job on to the next sink only when the filter is empty or matches it at now_.
 */
#include "scan/job_listing.h"

namespace sorvane::scan {

void SelectingSink::Job(const queue::QueueJobInfo& job, std::string_view fileName) {
  if (filter_.Empty() || filter_.Matches(ListedJobOf(job, fileName), now_))
    next_.Job(job, fileName);
}

}  // namespace sorvane::scan
